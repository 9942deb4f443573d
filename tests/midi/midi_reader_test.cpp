// The reader's decoding of valid files, its refusal of malformed ones, the track merge, and the by-name
// operations over a real asset folder.

#include "sample_songs.h"
#include "smf_writer.h"
#include "songs/midi/midi_file.h"

#include "platform/resources/resource_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// Wraps one track in a complete file. No end-of-track event is added, so a caller that wants one
// appends it to the track first.
smf::Bytes OneTrack(const smf::Track& track, std::uint16_t format = 1, std::uint16_t division = 480)
{
    return smf::File { format, division, { track } }.Write();
}

// Reads one parameter slot as type T. std::get throws if the slot holds another type, so the type
// named in a check is tested along with the value.
template<typename T>
T Slot(const MidiEvent& event, std::size_t slot)
{
    return std::get<T>(event.Parameters()[slot]);
}

// ---- Valid files: one case per behaviour, each with its own check ----

struct ValidCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of characters
    // googletest accepts there.
    const char* name;
    smf::Bytes bytes;
    std::function<void(const MidiFile&)> check;
};

// The checks index straight into Tracks() and MidiEvents, which relies on the order in which each
// case appends its events.
std::vector<ValidCase> ValidCases()
{
    using smf::Track;
    return {
        { "VelocityZeroNoteOnIsNoteOff", OneTrack(Track().NoteOn(0, 3, 60, 90).NoteOn(10, 3, 60, 0).EndOfTrack()),
            [](const MidiFile& file) {
                auto& track = file.Tracks()[0];
                // Both note-on messages are counted, although the second one, with velocity zero,
                // is stored as a Note_Off.
                EXPECT_EQ(track.NotesPlayed, 2u);
                EXPECT_EQ(track.MidiEvents[0].midiChannelEvent, MidiChannelEvent::Note_On);
                EXPECT_EQ(track.MidiEvents[1].midiChannelEvent, MidiChannelEvent::Note_Off);
                EXPECT_EQ(track.MidiEvents[1].channel, 3);
                // For a note, slot 1 holds the note number and slot 2 the velocity; the converted
                // event keeps its velocity of zero.
                EXPECT_EQ(Slot<std::uint8_t>(track.MidiEvents[1], 1), 60);
                EXPECT_EQ(Slot<std::uint8_t>(track.MidiEvents[1], 2), 0);
            } },
        { "NoProgramChangeKeepsProgramZero", OneTrack(Track().NoteOn(0, 0, 60, 90).EndOfTrack()),
            [](const MidiFile& file) {
                // Both lists start out holding program 0, so a track without any program change
                // still reports the one it sounds with.
                EXPECT_EQ(file.Tracks()[0].Programs, std::vector<std::uint8_t> { 0 });
                EXPECT_EQ(file.Tracks()[0].DrumPrograms, std::vector<std::uint8_t> { 0 });
            } },
        { "ProgramsAndDrumProgramsInFirstOrder",
            OneTrack(Track().Program(0, 0, 5).Program(0, 9, 7).Program(0, 1, 5).Program(0, 2, 0).Program(0, 3, 40).Program(0, 9, 7).EndOfTrack()),
            [](const MidiFile& file) {
                auto& track = file.Tracks()[0];
                // Starting from 0, the first 5 is added, the second 5 and the explicit 0 are
                // already there, and 40 is added. Program 7 is missing because it was sent on
                // channel 9, the drum channel when channels count from zero.
                EXPECT_EQ(track.Programs, (std::vector<std::uint8_t> { 0, 5, 40 }));
                // Channel 9 selects program 7 twice, and the repeat adds nothing.
                EXPECT_EQ(track.DrumPrograms, (std::vector<std::uint8_t> { 0, 7 }));
                EXPECT_TRUE(track.ContainsProgram(40));
                EXPECT_FALSE(track.ContainsProgram(7));
                EXPECT_TRUE(track.ContainsDrumProgram(7));
                EXPECT_EQ(Slot<std::uint8_t>(track.MidiEvents[0], 1), 5);
            } },
        { "UnknownFormatStaysSingleTrack", smf::File { 5, 480, { Track().NoteOn(0, 0, 60, 1).EndOfTrack(), Track().EndOfTrack() } }.Write(),
            [](const MidiFile& file) {
                // Format 5 is not a known one. The reader falls back to SingleTrack instead of
                // refusing the file, and still reads both of its tracks.
                EXPECT_EQ(file.MidiHeader().MidiFormat, MidiFormat::SingleTrack);
                EXPECT_EQ(file.Tracks().size(), 2u);
                EXPECT_EQ(file.Tracks()[0].EventCount(), 2u);
            } },
        { "MultiSongFormat", smf::File { 2, 480, { Track().EndOfTrack() } }.Write(),
            [](const MidiFile& file) { EXPECT_EQ(file.MidiHeader().MidiFormat, MidiFormat::MultiSong); } },
        { "DivisionTicksPerBeat", OneTrack(Track().EndOfTrack(), 1, 0x01E0),
            [](const MidiFile& file) {
                // The top bit of 0x01E0 is clear, so the whole value, 480, is a number of ticks
                // per beat.
                EXPECT_EQ(file.MidiHeader().DeltaTiming, 480);
                EXPECT_EQ(file.MidiHeader().TimeFormat, MidiTimeFormat::TicksPerBeat);
            } },
        { "DivisionFramesPerSecond", OneTrack(Track().EndOfTrack(), 1, 0xE728),
            [](const MidiFile& file) {
                // The top bit of 0xE728 selects frames per second, and the remaining fifteen bits
                // are kept as one number: 0x6728 is 26408. They are not split into a frame rate
                // and ticks per frame.
                EXPECT_EQ(file.MidiHeader().DeltaTiming, 26408);
                EXPECT_EQ(file.MidiHeader().TimeFormat, MidiTimeFormat::FramesPerSecond);
            } },
        { "TempoBytes", OneTrack(Track().Meta(0, 0x51, { 0x07, 0xA1, 0x20 }).EndOfTrack()),
            [](const MidiFile& file) {
                auto& tempo = file.Tracks()[0].MidiEvents[0];
                EXPECT_EQ(tempo.midiMetaEvent, MidiMetaEvent::Tempo);
                // The three payload bytes are read with the highest first: 0x07A120 is 500000
                // microseconds per quarter note.
                EXPECT_EQ(Slot<std::uint32_t>(tempo, 0), 500000u);
                EXPECT_EQ(Slot<std::uint8_t>(tempo, 4), 3);
                // With None as the channel event, the search selects by meta event alone.
                EXPECT_EQ(file.getAllMidiEventsofType(MidiChannelEvent::None, MidiMetaEvent::Tempo).size(), 1u);
            } },
        { "PitchBendValues", OneTrack(Track().PitchBend(0, 2, 0x00, 0x40).PitchBend(0, 2, 0x00, 0x00).PitchBend(0, 2, 0x7F, 0x7F).EndOfTrack()),
            [](const MidiFile& file) {
                auto& events = file.Tracks()[0].MidiEvents;
                // The two data bytes form a 14-bit number with the low seven bits first, and 8192
                // is the centre. Bytes 0x00, 0x40 give 8192 and so 0.0; two zeros give -1.0; 0x7F,
                // 0x7F give 16383 and so 8191/8192. Dividing by a power of two is exact, so the
                // values can be compared with ==.
                EXPECT_EQ(Slot<double>(events[0], 1), 0.0);
                EXPECT_EQ(Slot<double>(events[1], 1), -1.0);
                EXPECT_EQ(Slot<double>(events[2], 1), 8191.0 / 8192.0);
                EXPECT_EQ(events[2].parameter1, 0x7F);
                EXPECT_EQ(events[2].parameter2, 0x7F);
                // This overload takes a channel first. The bends are all on channel 2, so the same
                // search on channel 3 finds nothing.
                EXPECT_EQ(file.getAllMidiEventsofType(2, MidiChannelEvent::Pitch_Bend, MidiMetaEvent::None).size(), 3u);
                EXPECT_TRUE(file.getAllMidiEventsofType(3, MidiChannelEvent::Pitch_Bend, MidiMetaEvent::None).empty());
            } },
        { "RunningStatus", OneTrack(Track().Raw({ 0x00, 0x95, 0x3C, 0x40, 0x10, 0x3E, 0x40 }).EndOfTrack()),
            [](const MidiFile& file) {
                // The second event is just 0x10, 0x3E, 0x40: a delta of 16 and two data bytes. It
                // has no status byte of its own and reuses 0x95, a note-on for channel 5.
                auto& second = file.Tracks()[0].MidiEvents[1];
                EXPECT_EQ(second.midiChannelEvent, MidiChannelEvent::Note_On);
                EXPECT_EQ(second.parameter1, 0x3E);
                EXPECT_EQ(second.parameter2, 0x40);
                EXPECT_EQ(second.channel, 5);
                EXPECT_EQ(second.deltaTime, 16);
            } },
        { "TotalTimeIsTheSumOfDeltas", OneTrack(Track().NoteOn(0, 0, 60, 90).NoteOff(96, 0, 60).Raw({ 0x00, 0xFF, 0x2F, 0x00 })),
            [](const MidiFile& file) { EXPECT_EQ(file.Tracks()[0].TotalTime, 96); } },
        { "TextMetaEvents", OneTrack(Track().Text(0, 0x01, "hello").Text(0, 0x03, "Lead").Text(0, 0x05, "la").Text(0, 0x07, "").EndOfTrack()),
            [](const MidiFile& file) {
                auto& events = file.Tracks()[0].MidiEvents;
                EXPECT_EQ(events[0].midiMetaEvent, MidiMetaEvent::Text_Event);
                EXPECT_EQ(events[0].parameter1, 5);
                // Text and track name events keep the text length in slot 0 and the text in slot
                // 1.
                EXPECT_EQ(Slot<std::uint8_t>(events[0], 0), 5);
                EXPECT_EQ(Slot<std::string_view>(events[0], 1), "hello");
                EXPECT_EQ(events[1].midiMetaEvent, MidiMetaEvent::Sequence_Or_Track_Name);
                EXPECT_EQ(Slot<std::string_view>(events[1], 1), "Lead");
                EXPECT_EQ(events[2].midiMetaEvent, MidiMetaEvent::Lyric_Text);
                // Lyrics and cue points have no length slot in front, so their text is in slot 0.
                // Code that reads text has to pick the slot by event type.
                EXPECT_EQ(Slot<std::string_view>(events[2], 0), "la");
                EXPECT_EQ(events[3].midiMetaEvent, MidiMetaEvent::Cue_Point);
                EXPECT_EQ(Slot<std::string_view>(events[3], 0), "");
                EXPECT_TRUE(events[0].isMetaEvent());
                EXPECT_FALSE(events[0].isChannelEvent());
            } },
        { "DataMetaEvents",
            OneTrack(Track().Meta(0, 0x20, { 0x04 }).Meta(0, 0x54, { 1, 2, 3, 4, 5 }).Meta(0, 0x59, { 0xFD, 0x01 }).Meta(0, 0x7F, { 0x41, 0x10, 0x42 }).Meta(0, 0x00, { 0, 1 }).Meta(0, 0x33, { 9 }).EndOfTrack()),
            [](const MidiFile& file) {
                auto& events = file.Tracks()[0].MidiEvents;
                EXPECT_EQ(events[0].midiMetaEvent, MidiMetaEvent::Midi_Channel_Prefix_Assignment);
                // The prefixed channel is in slot 1, not slot 0.
                EXPECT_EQ(Slot<std::uint8_t>(events[0], 1), 4);
                EXPECT_EQ(events[1].midiMetaEvent, MidiMetaEvent::Smpte_Offset);
                EXPECT_EQ(Slot<std::uint8_t>(events[1], 3), 4);
                // The offset has five payload bytes, but slots 0 to 3 hold the first four, and
                // slot 4 stays empty.
                EXPECT_TRUE(std::holds_alternative<std::monostate>(events[1].Parameters()[4]));
                EXPECT_EQ(events[2].midiMetaEvent, MidiMetaEvent::Key_Signature);
                // The count of sharps or flats is a signed byte in the format, with 0xFD meaning
                // three flats, but the slot keeps it as the raw unsigned value.
                EXPECT_EQ(Slot<std::uint8_t>(events[2], 0), 0xFD);
                EXPECT_TRUE(std::holds_alternative<std::monostate>(events[2].Parameters()[2]));
                EXPECT_EQ(events[3].midiMetaEvent, MidiMetaEvent::Sequencer_Specific_Event);
                // Slot 0 views the whole payload, and slot 4 repeats its size.
                EXPECT_EQ(Slot<std::span<const std::uint8_t>>(events[3], 0).size(), 3u);
                EXPECT_EQ(Slot<std::uint8_t>(events[3], 4), 3);
                EXPECT_EQ(events[4].midiMetaEvent, MidiMetaEvent::Sequence_Number);
                // Type 0x33 is not one the reader knows. It is still stored, with type None, so
                // its delta time is not lost from the track.
                EXPECT_EQ(events[5].midiMetaEvent, MidiMetaEvent::None);
                // Six meta events plus the end of track.
                EXPECT_EQ(events.size(), 7u);
            } },
        { "SysExIsSkippedToItsEnd", OneTrack(Track().SysEx(0, { 0x7E, 0x7F, 0x09, 0x01 }).NoteOn(5, 1, 61, 70).EndOfTrack()),
            [](const MidiFile& file) {
                auto& events = file.Tracks()[0].MidiEvents;
                // The whole message counts as one event, so with the note and the end of track
                // there are three. Payload bytes decoded as events would raise the count.
                ASSERT_EQ(events.size(), 3u);
                // A system-exclusive event answers true to both questions. Code that wants plain
                // meta events must therefore also ask that isChannelEvent() is false, as the merge
                // test below does.
                EXPECT_TRUE(events[0].isMetaEvent());
                EXPECT_TRUE(events[0].isChannelEvent());
                EXPECT_EQ(events[1].parameter1, 61);
            } },
        { "EventsAfterEndOfTrackAreRead", OneTrack(Track().EndOfTrack().NoteOn(0, 0, 60, 64).EndOfTrack()),
            [](const MidiFile& file) { EXPECT_EQ(file.Tracks()[0].EventCount(), 3u); } },
        { "DataByteAfterMetaIsAnotherMeta", OneTrack(Track().Text(0, 0x01, "a").Raw({ 0x00, 0x03, 0x01, 0x42 }).EndOfTrack()),
            [](const MidiFile& file) {
                // The status 0xFF carries over as running status. After the delta 0x00, the bytes
                // 0x03, 0x01, 0x42 are therefore read as type 3, length 1 and the text "B".
                auto& second = file.Tracks()[0].MidiEvents[1];
                EXPECT_EQ(second.midiMetaEvent, MidiMetaEvent::Sequence_Or_Track_Name);
                EXPECT_EQ(Slot<std::string_view>(second, 1), "B");
            } },
        { "ControllerTypes", OneTrack(Track().Controller(0, 0, 7, 100).Controller(0, 0, 123, 0).Controller(0, 0, 64, 127).NoteOn(0, 0, 1, 1).EndOfTrack()),
            [](const MidiFile& file) {
                auto& events = file.Tracks()[0].MidiEvents;
                EXPECT_EQ(events[0].GetControllerType(), ControllerType::MainVolume);
                EXPECT_EQ(events[1].GetControllerType(), ControllerType::AllNotesOff);
                // Unknown means a controller change with a number that has no name here, such as
                // 64; None means that the event is not a controller change at all.
                EXPECT_EQ(events[2].GetControllerType(), ControllerType::Unknown);
                EXPECT_EQ(events[3].GetControllerType(), ControllerType::None);
            } },
        { "UnendedDeltaTimeCountsFiveBytes", OneTrack(Track().Raw({ 0x81, 0x82, 0x83, 0x84, 0x00, 0x90, 0x3C, 0x40 }).EndOfTrack()),
            [](const MidiFile& file) {
                // The first four bytes all have their continuation bit set. The time comes out as
                // 1 and the fifth byte is consumed too, so the next byte read is the status 0x90
                // and 0x3C lands in parameter1.
                EXPECT_EQ(file.Tracks()[0].MidiEvents[0].deltaTime, 1);
                EXPECT_EQ(file.Tracks()[0].MidiEvents[0].parameter1, 0x3C);
            } },
        { "NoTracks", smf::File { 0, 480, {} }.Write(), [](const MidiFile& file) { EXPECT_TRUE(file.Tracks().empty()); } },
        { "TempoDefaults", OneTrack(Track().EndOfTrack()),
            [](const MidiFile& file) {
                // The two defaults agree: 60,000,000 microseconds per minute divided by 500000 is
                // 120. SequencerReady() stays false until a sequencer has converted the times to
                // samples.
                EXPECT_EQ(file.BeatsPerMinute(), 120.0);
                EXPECT_EQ(file.MicroSecondsPerQuarterNote(), 500000u);
                EXPECT_FALSE(file.SequencerReady());
            } },
    };
}

// Googletest finds this by argument-dependent lookup and prints the name instead of a dump of the
// struct's bytes.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

class ValidFile : public testing::TestWithParam<ValidCase> { };

TEST_P(ValidFile, Reads)
{
    auto file = MidiFile::Read(GetParam().bytes);
    // This must end the test, because value() below has nothing to return for a failed read.
    ASSERT_FALSE(file.is_error()) << file.error().message;
    GetParam().check(file.value());
}

INSTANTIATE_TEST_SUITE_P(Reader, ValidFile, testing::ValuesIn(ValidCases()),
    [](const testing::TestParamInfo<ValidCase>& info) { return std::string(info.param.name); });

// ---- Malformed files: each fails as a whole with a clear message ----

struct BrokenCase {
    const char* name;
    smf::Bytes bytes;
    // A part of the expected error text; the test searches for it, so the reader may put details
    // around it.
    std::string message;
};

// The given bytes are the whole track data, with no end-of-track event added. The chunks around
// them are well formed, so any failure comes from decoding the events.
smf::Bytes WithTrackData(std::initializer_list<std::uint8_t> data)
{
    smf::Track track;
    track.Raw(data);
    return OneTrack(track);
}

// Declares trackCount tracks but writes none of them.
smf::Bytes HeaderOnly(std::uint16_t trackCount)
{
    smf::File file;
    file.trackCount = trackCount;
    return file.Write();
}

// Overwrites the track's declared length in an otherwise valid file. The header chunk takes 14
// bytes and the "MTrk" tag 4, so the length is at offset 18, highest byte first. The track data is
// 4 bytes long, so a declared 5 already reaches one byte past the end.
smf::Bytes WithDeclaredLength(std::uint32_t length)
{
    auto bytes = OneTrack(smf::Track().EndOfTrack());
    for (int i = 0; i < 4; ++i)
        bytes[18 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    return bytes;
}

std::vector<BrokenCase> BrokenCases()
{
    auto longHeader = smf::File { 1, 480, { smf::Track().EndOfTrack() } };
    longHeader.headerLength = 8;
    // The header promises one track, but a chunk with another tag follows. The reader does not
    // skip it to search for a track further on.
    auto foreignChunk = HeaderOnly(1);
    auto chunk = smf::Chunk("XFIH", { 1, 2, 3 });
    foreignChunk.insert(foreignChunk.end(), chunk.begin(), chunk.end());
    // The count 0xFFFF is negative as a signed 16-bit number, while 0x7FFF is the largest positive
    // one and gets as far as looking for the tracks. One, two or three bytes after the end of
    // track all fail as a truncated delta time, even where a delta could be read, because an event
    // needs at least four bytes left. With four or more, the checks for status, message length and
    // payload take over.
    return {
        { "NotMidi", { 'R', 'I', 'F', 'F', 0, 0, 0, 0 }, "Not a valid midi file!" },
        { "Empty", {}, "Not a valid midi file!" },
        { "TruncatedHeader", { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1 }, "Truncated header" },
        { "NegativeTrackCount", HeaderOnly(0xFFFF), "Negative track count" },
        { "MissingTrack", HeaderOnly(2), "Invalid track!" },
        { "ManyDeclaredTracks", HeaderOnly(0x7FFF), "Invalid track!" },
        { "ForeignChunkInPlaceOfTrack", foreignChunk, "Invalid track!" },
        { "HeaderLongerThanSix", longHeader.Write(), "Invalid track!" },
        { "ChunkLengthPastEnd", WithDeclaredLength(5), "runs past the end of the file" },
        { "NegativeChunkLength", WithDeclaredLength(0x80000000u), "runs past the end of the file" },
        { "OneTrailingByte", WithTrackData({ 0x00, 0xFF, 0x2F, 0x00, 0x00 }), "truncated delta time" },
        { "TwoTrailingBytes", WithTrackData({ 0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90 }), "truncated delta time" },
        { "ThreeTrailingBytes", WithTrackData({ 0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 0x3C }), "truncated delta time" },
        { "DataByteBeforeAnyStatus", WithTrackData({ 0x00, 0x3C, 0x40, 0x00 }), "data byte without a status" },
        { "ZeroFilledTrack", WithTrackData({ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }), "data byte without a status" },
        { "TruncatedChannelMessage", WithTrackData({ 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C }), "truncated channel message" },
        { "TextPastTrackEnd", WithTrackData({ 0x00, 0xFF, 0x01, 0x10, 0x41, 0x42, 0x43 }), "runs past the end of its track" },
        { "TempoPastTrackEnd", WithTrackData({ 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1 }), "runs past the end of its track" },
        { "MetaLengthCutOff", WithTrackData({ 0x00, 0xFF, 0x01, 0x81 }), "truncated meta event length" },
        { "UnterminatedSysEx", WithTrackData({ 0x00, 0xF0, 0x03, 0x7E, 0x7F, 0x09 }), "unterminated system-exclusive" },
    };
}

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFile : public testing::TestWithParam<BrokenCase> { };

TEST_P(BrokenFile, FailsWithMessage)
{
    auto file = MidiFile::Read(GetParam().bytes);
    ASSERT_TRUE(file.is_error());
    // The actual text is printed on failure, since a find() result alone would not show what the
    // reader said.
    EXPECT_NE(file.error().message.find(GetParam().message), std::string::npos) << file.error().message;
}

INSTANTIATE_TEST_SUITE_P(Reader, BrokenFile, testing::ValuesIn(BrokenCases()),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// ---- Merging ----

TEST(CombineTracks, EqualTicksKeepTrackOrderAndDeltasBecomeMergedGaps)
{
    using smf::Track;
    // In absolute ticks, track 0 has events at 0, 480, 960, 960 and track 1 at 0, 240, 480, 1440,
    // 1440. They share tick 0 and tick 480, where the track order has to decide.
    auto bytes = smf::File { 1, 480,
        { Track().Program(0, 0, 5).NoteOn(480, 0, 60, 90).NoteOff(480, 0, 60).EndOfTrack(),
            Track().Program(0, 9, 3).NoteOn(240, 1, 50, 90).NoteOn(240, 1, 52, 90).NoteOff(960, 1, 52).EndOfTrack() } }
                     .Write();
    auto read = MidiFile::Read(bytes);
    ASSERT_FALSE(read.is_error());
    auto& file = read.value();
    // Works in place: the file's tracks are replaced by one merged track.
    file.CombineTracks();
    ASSERT_EQ(file.Tracks().size(), 1u);
    auto& merged = file.Tracks()[0];

    // (delta, note) in merged order: at tick 480 track 0's note comes before track 1's, with delta 0.
    std::vector<std::pair<double, int>> expected { { 0, 5 }, { 0, 3 }, { 240, 50 }, { 240, 60 }, { 0, 52 },
        { 480, 60 }, { 0, 0x2F }, { 480, 52 }, { 0, 0x2F } };
    ASSERT_EQ(merged.EventCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto& event = merged.MidiEvents[i];
        EXPECT_EQ(event.deltaTime, expected[i].first) << i;
        int id = event.isMetaEvent() && !event.isChannelEvent() ? 0x2F : event.parameter1;
        EXPECT_EQ(id, expected[i].second) << i;
    }
    // The length of the longer track, not the sum of 960 and 1440.
    EXPECT_EQ(merged.TotalTime, 1440);
    EXPECT_EQ(merged.NotesPlayed, 3u);
    // The programs of both tracks are joined without repeating the 0 that each list starts with.
    EXPECT_EQ(merged.Programs, (std::vector<std::uint8_t> { 0, 5 }));
    EXPECT_EQ(merged.DrumPrograms, (std::vector<std::uint8_t> { 0, 3 }));
}

// The merged order is defined as grouping by absolute time, groups in ascending time, each group in track
// then file order; a stable sort of every event by absolute time gives exactly that.
TEST(CombineTracks, MatchesGroupingByAbsoluteTime)
{
    auto read = MidiFile::Read(smf::GeneratedSong(20000, 7, 30, 3));
    ASSERT_FALSE(read.is_error());
    auto& file = read.value();
    struct Expected {
        double time;
        MidiChannelEvent kind;
        std::uint8_t channel, parameter1, parameter2;
    };
    // Must be filled before CombineTracks(), which replaces the tracks and turns the deltas into
    // gaps between merged events.
    std::vector<Expected> expected;
    for (auto const& track : file.Tracks()) {
        // Restarts for each track, because the deltas of a track count from its own beginning.
        double time = 0;
        for (auto const& event : track.MidiEvents)
            expected.push_back({ time += event.deltaTime, event.midiChannelEvent, event.channel, event.parameter1, event.parameter2 });
    }
    // Stability matters: events at equal times keep the order in which they were added, which is
    // track order and then file order. A plain sort could swap them.
    std::stable_sort(expected.begin(), expected.end(), [](auto const& a, auto const& b) { return a.time < b.time; });

    file.CombineTracks();
    auto& merged = file.Tracks()[0];
    ASSERT_EQ(merged.EventCount(), expected.size());
    double time = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto& event = merged.MidiEvents[i];
        time += event.deltaTime;
        // Exact comparison works because ticks are whole numbers, which a double adds and
        // subtracts without rounding at this size.
        ASSERT_EQ(time, expected[i].time) << i;
        ASSERT_EQ(event.midiChannelEvent, expected[i].kind) << i;
        ASSERT_EQ(event.channel, expected[i].channel) << i;
        ASSERT_EQ(event.parameter1, expected[i].parameter1) << i;
        ASSERT_EQ(event.parameter2, expected[i].parameter2) << i;
    }
    EXPECT_EQ(merged.TotalTime, expected.back().time);
}

TEST(MidiFileTempo, TheTwoTempoPropertiesFollowEachOther)
{
    auto read = MidiFile::Read(OneTrack(smf::Track().EndOfTrack()));
    ASSERT_FALSE(read.is_error());
    auto& file = read.value();
    file.SetBeatsPerMinute(90.0);
    // 60,000,000 / 90 is 666666.67, and the fraction is dropped.
    EXPECT_EQ(file.MicroSecondsPerQuarterNote(), 666666u);
    file.SetMicroSecondsPerQuarterNote(400000);
    EXPECT_EQ(file.BeatsPerMinute(), 150.0);
}

// ---- By name, through a real asset folder ----

class NamedResource : public testing::Test {
protected:
    // The resource root is shared by the whole process, so the old one is saved before it is
    // replaced.
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("tastivo-midi-" + std::to_string(getpid()) + "-"
            + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root / "Songs");
        m_previousRoot = platform::resources::Root();
        platform::resources::SetRoot(m_root);
    }
    // The root is put back before the folder is deleted, so that it does not name a folder that is
    // gone, and later tests see the root they had.
    void TearDown() override
    {
        platform::resources::SetRoot(m_previousRoot);
        std::filesystem::remove_all(m_root);
    }
    // Takes a name relative to the root, extension included. The folder must already exist, and
    // SetUp creates just "Songs".
    void Write(const std::string& name, const smf::Bytes& bytes)
    {
        std::ofstream(m_root / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previousRoot;
};

TEST_F(NamedResource, ReadsAndRecognisesMidiFilesByName)
{
    Write("Songs/tune.mid", smf::SampleSongs()[0].bytes);
    // Three of the four signature bytes, too few to be recognised as MIDI.
    Write("Songs/notes.txt", { 'M', 'T', 'h' });

    // The name is given without its extension, and the reader finds "Songs/tune.mid".
    auto file = MidiFile::Read("Songs/tune");
    ASSERT_FALSE(file.is_error()) << file.error().message;
    EXPECT_EQ(file.value().Tracks().size(), 2u);
    EXPECT_TRUE(MidiFile::isValidMidiFile("Songs/tune"));
    EXPECT_FALSE(MidiFile::isValidMidiFile("Songs/notes.txt"));
    EXPECT_FALSE(MidiFile::isValidMidiFile("Songs/missing"));
    // A name that climbs out of the asset folder is not accepted.
    EXPECT_FALSE(MidiFile::isValidMidiFile("../Songs/tune"));
    EXPECT_TRUE(MidiFile::Read("Songs/missing").is_error());
}

}
