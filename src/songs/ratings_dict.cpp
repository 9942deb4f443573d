/*
 * Finds a rating by scanning the pairs from the front, so re-rating a song keeps its place and a
 * new record number joins the end, which fixes the stored order.
 */
#include "songs/songs_data.h"

#include <algorithm>

void RatingsDict::Set(const std::string& recno, int rating)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == recno; });
    if (it != m_entries.end())
        it->second = rating;
    else
        m_entries.emplace_back(recno, rating);
}

std::optional<int> RatingsDict::Get(const std::string& recno) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == recno; });
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}
