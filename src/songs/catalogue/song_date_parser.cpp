/*
 * Reads a date text piece by piece through a Cursor that only moves forward. ParseSongDate trims
 * the text, picks one of two grammars by looking for a slash, and lets that grammar's reader fill
 * a single SongDate field by field. The readers check the shape; the calendar check in IsValid and
 * the check that no text is left over come once, at the end. A failed reader may leave the date
 * half filled, which does no harm because ParseSongDate then returns nullopt.
 */
#include "songs/catalogue/song_date_parser.h"

#include <cctype>

namespace {

// Walks the text left to right; every reader returns false without side effects the caller relies on.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) { }

    bool AtEnd() const { return m_at == m_text.size(); }
    // The '\0' given at the end is no digit, space or separator, so the loops below stop there
    // without a bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }

    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++m_at;
        return true;
    }

    // c must be lower case, since only the text's character is folded.
    bool TakeIgnoringCase(char c)
    {
        if (AtEnd() || std::tolower(static_cast<unsigned char>(Peek())) != c)
            return false;
        ++m_at;
        return true;
    }

    // Between min_digits and max_digits decimal digits.
    bool Number(int min_digits, int max_digits, int& value)
    {
        int digits = 0;
        value = 0;
        // Stops at max_digits even if more digits follow: reading 1 to 2 digits from "2019" gives
        // 20 and leaves "19" for the next reader.
        while (digits < max_digits && std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (Peek() - '0');
            ++m_at;
            ++digits;
        }
        return digits >= min_digits;
    }

    void SkipDigits()
    {
        while (std::isdigit(static_cast<unsigned char>(Peek())))
            ++m_at;
    }

    void SkipSpaces()
    {
        while (std::isspace(static_cast<unsigned char>(Peek())))
            ++m_at;
    }

private:
    std::string_view m_text;
    size_t m_at { 0 };
};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int days[] { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValid(const SongDate& d)
{
    // The month is tested before DaysInMonth uses it as an index; && stops at the first failure,
    // so month 0 or 13 never reaches the table.
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1
        && d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0
        && d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

// ":mm" and an optional ":ss"; the hour has been read already.
bool MinutesAndSeconds(Cursor& in, SongDate& date)
{
    if (!in.Take(':') || !in.Number(2, 2, date.minute))
        return false;
    // A colon commits the text to two digits of seconds; without one, date.second keeps its
    // earlier value.
    if (in.Take(':') && !in.Number(2, 2, date.second))
        return false;
    return true;
}

bool IsoTime(Cursor& in, SongDate& date)
{
    if (!in.Number(2, 2, date.hour) || !MinutesAndSeconds(in, date))
        return false;
    if (in.Take('.') || in.Take(',')) {
        int ignored = 0;
        if (!in.Number(1, 1, ignored))
            return false;
        in.SkipDigits();
    }
    if (in.Take('Z'))
        return true;
    if (in.Take('+') || in.Take('-')) {
        int offset_hours = 0;
        int offset_minutes = 0;
        if (!in.Number(2, 2, offset_hours))
            return false;
        // The colon is optional, and so are the minutes: "+0100" and "+01" both pass.
        in.Take(':');
        if (!in.AtEnd() && !in.Number(2, 2, offset_minutes))
            return false;
        return offset_hours <= 23 && offset_minutes <= 59;
    }
    return true;
}

bool Iso(Cursor& in, SongDate& date)
{
    if (!in.Number(4, 4, date.year) || !in.Take('-') || !in.Number(2, 2, date.month) || !in.Take('-')
        || !in.Number(2, 2, date.day))
        return false;
    if (in.AtEnd())
        return true;
    if (!in.Take('T') && !in.Take(' '))
        return false;
    return IsoTime(in, date);
}

bool UsStyle(Cursor& in, SongDate& date)
{
    if (!in.Number(1, 2, date.month) || !in.Take('/') || !in.Number(1, 2, date.day) || !in.Take('/')
        || !in.Number(4, 4, date.year))
        return false;
    if (in.AtEnd())
        return true;
    in.SkipSpaces();
    if (!in.Number(1, 2, date.hour) || !MinutesAndSeconds(in, date))
        return false;
    in.SkipSpaces();
    if (in.AtEnd())
        return true;
    bool pm = in.TakeIgnoringCase('p');
    if (!pm && !in.TakeIgnoringCase('a'))
        return false;
    if (!in.TakeIgnoringCase('m') || date.hour < 1 || date.hour > 12)
        return false;
    // 12 % 12 is 0, so 12 AM becomes 0 and 12 PM becomes 12, while 2 PM becomes 14.
    date.hour = date.hour % 12 + (pm ? 12 : 0);
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}

std::optional<SongDate> ParseSongDate(std::string_view text)
{
    text = Trimmed(text);
    bool us_style = text.find('/') != std::string_view::npos;
    Cursor in(text);
    SongDate date;
    bool read = us_style ? UsStyle(in, date) : Iso(in, date);
    // IsoTime accepts "14:05x" up to the x; the AtEnd test is what refuses such leftovers.
    if (!read || !in.AtEnd() || !IsValid(date))
        return std::nullopt;
    return date;
}
