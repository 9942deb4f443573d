#pragma once
// The demo catalogue: public-domain melodies (folk tunes, hymns, classical themes) with the table
// attributes that go with them. Counts, ratings, dates and titles are chosen so that every sort order
// of the song list gives a different sequence.

#include <string>
#include <vector>

namespace demo_songs {

struct Hand {
    std::string name;
    std::string notes;
};

struct DemoSong {
    std::string id;
    std::string file;
    std::string title;
    std::string description;
    std::string category;
    // In the table's date text; both accepted forms occur.
    std::string date;
    int plays;
    int votes;
    int stars;
    int credits;
    bool visible;
    double bpm;
    int numerator;
    int denominator;
    std::vector<Hand> hands;
};

const std::vector<DemoSong>& DemoCatalogue();

}
