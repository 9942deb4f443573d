#pragma once
// The song state shared between panels: the catalogue, the chosen and downloaded song, the player's
// ratings and the play state. Static fields only, as every panel reads the same one.

#include "songs/song_item.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The ratings dictionary keeps the order in which songs were first rated (or read back), and that order
// is part of the stored ratings string, so it is a list of pairs with lookup by record number.
class RatingsDict {
public:
    using Entry = std::pair<std::string, int>;

    void Set(const std::string& recno, int rating);
    std::optional<int> Get(const std::string& recno) const;
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    const std::vector<Entry>& entries() const { return m_entries; }

    bool operator==(const RatingsDict&) const = default;

private:
    std::vector<Entry> m_entries;
};

class SongsData {
public:
    enum class SongsLoadedState { loading = 0, loaded = 1, error = 2, none = 3 };
    enum class SongPlayState { init = 0, playing = 1, paused = 2, completed = 3 };
    enum class SongPlayMode { watch = 0, playalong = 1 };

    static inline std::vector<SongItem> songList;
    static inline std::optional<SongItem> currentSong;
    static inline std::optional<std::vector<std::uint8_t>> streamedSong;
    static inline RatingsDict dict_songrated;
    static inline SongsLoadedState songsloadedstate { SongsLoadedState::none };
    static inline SongPlayState songPlayState { SongPlayState::init };
    static inline SongPlayMode songPlayMode { SongPlayMode::watch };

    // The ratings string conversions (persisted state); defined in songs_data.cpp.
    static std::string GetLine(const RatingsDict& d);
    static std::optional<RatingsDict> GetDict(const std::string& f);
    static std::string ConvertDictToString();
    static void ConvertStringToDict(const std::string& s);
};
