// The sequencer: conversion to samples at load, advancing, seeking, looping, muting, the end of a song,
// loading failures, and its handler lists.

#include "smf_writer.h"
#include "songs/midi/midi_sequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using smf::Track;
// At the default 120 beats per minute a quarter note lasts half a second, which is 22050 samples
// at this rate. With 480 ticks per quarter, one tick is 45.9375 samples.
constexpr int kRate = 44100;

// Returns shared ownership, so a test can hand the file to a sequencer and still inspect it
// afterwards. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::shared_ptr<MidiFile> Read(const smf::Bytes& bytes)
{
    auto file = MidiFile::Read(bytes);
    EXPECT_FALSE(file.is_error()) << file.error().message;
    return std::make_shared<MidiFile>(file.release_value());
}

// Meant for a file that has been loaded. Loading merges the tracks into the first one and replaces
// each deltaTime with an absolute sample time, so no summing is needed here.
std::vector<double> SampleTimes(const MidiFile& file)
{
    std::vector<double> times;
    for (auto const& event : file.Tracks()[0].MidiEvents)
        times.push_back(event.deltaTime);
    return times;
}

// Every callback as one line, with the clock at the start of the advance that raised it.
struct Callbacks {
    // The handlers capture this, so the object must not be copied or moved, and must live as long
    // as the sequencer may raise events.
    explicit Callbacks(MidiSequencer& sequencer) : sequencer(sequencer)
    {
        sequencer.NoteOnEvent.Subscribe([this](int c, int n, int v) { Add("on " + std::to_string(c) + " " + std::to_string(n) + " " + std::to_string(v)); });
        sequencer.NoteOffEvent.Subscribe([this](int c, int n) { Add("off " + std::to_string(c) + " " + std::to_string(n)); });
        // Short messages repeat the notes, so they go to a list of their own and do not double the
        // lines.
        sequencer.ShortMessageEvent.Subscribe([this](int cmd, int d1, int d2) { shortMessages.push_back({ cmd, d1, d2 }); });
        sequencer.PlayEvent.Subscribe([this] { Add("play"); });
        sequencer.StopEvent.Subscribe([this] { Add("stop"); });
        sequencer.FinishedEvent.Subscribe([this] { Add("finished"); });
    }
    void Add(const std::string& what) { lines.push_back(what + " @" + std::to_string(sequencer.SampleTime())); }
    // Returns the lines so far and leaves the list empty, so the next check sees just what came
    // after this one.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    MidiSequencer& sequencer;
    std::vector<std::string> lines;
    std::vector<std::array<int, 3>> shortMessages;
};

// A note on channel 0 at each quarter (480 ticks = 22050 samples) lasting an eighth.
smf::Bytes Quarters(int count, std::uint8_t channel = 0)
{
    Track track;
    // Note i starts at tick 480 * i and ends 240 ticks later. The first delta is 0 and the later
    // ones are the 240 ticks of silence after the previous note.
    for (int i = 0; i < count; ++i)
        track.NoteOn(i == 0 ? 0 : 240, channel, static_cast<std::uint8_t>(60 + i), 100).NoteOff(240, channel, static_cast<std::uint8_t>(60 + i));
    return smf::File { 1, 480, { track.EndOfTrack() } }.Write();
}

// ---- Conversion to samples at load ----

struct ConversionCase {
    const char* name;
    smf::Bytes bytes;
    // The expected absolute sample time of each event, in merged order.
    std::vector<double> times;
};

smf::Bytes OneTrack(const Track& track, std::uint16_t division = 480) { return smf::File { 1, division, { track } }.Write(); }

Track OneTickSteps(int steps)
{
    Track track;
    for (int i = 0; i < steps; ++i)
        track.Controller(1, 0, 7, 100);
    return track;
}

std::vector<ConversionCase> ConversionCases()
{
    std::vector<double> oneTickTimes;
    // Each delta is converted and cut to whole samples by itself, so a tick of 45.9375 samples
    // counts as 45. After 480 such steps the time is 21600, not the 22050 that a single delta of
    // 480 gives.
    for (int i = 1; i <= 480; ++i)
        oneTickTimes.push_back(45.0 * i);
    // A tempo of 1000000 makes a quarter last 44100 samples, starting with the delta after the
    // tempo event. In the last case the tempo change is in the other track at tick 240: the first
    // 240 ticks take 11025 samples and the next 240 take 22050, which puts the note at 33075.
    return {
        { "QuarterIs22050", OneTrack(Track().NoteOn(0, 0, 60, 1).NoteOff(480, 0, 60)), { 0, 22050 } },
        { "OneTickIs45", OneTrack(Track().NoteOn(1, 0, 60, 1)), { 45 } },
        { "DeltasTruncateOneByOne", OneTrack(OneTickSteps(480)), oneTickTimes },
        { "TempoAtTickZero", OneTrack(Track().Tempo(0, 1000000).NoteOn(480, 0, 60, 1).NoteOff(480, 0, 60)), { 0, 44100, 88200 } },
        { "TempoAppliesAfterItsOwnDelta", OneTrack(Track().NoteOn(480, 0, 60, 1).Tempo(0, 1000000).NoteOff(480, 0, 60)), { 22050, 22050, 66150 } },
        { "TempoOfAnotherTrack", smf::File { 1, 480, { Track().Tempo(240, 1000000), Track().NoteOn(480, 0, 60, 1) } }.Write(), { 11025, 33075 } },
    };
}

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class Conversion : public testing::TestWithParam<ConversionCase> { };

TEST_P(Conversion, GivesAbsoluteSampleTimes)
{
    auto file = Read(GetParam().bytes);
    MidiSequencer sequencer(kRate);
    ASSERT_TRUE(sequencer.LoadMidi(file));
    EXPECT_EQ(SampleTimes(*file), GetParam().times);
    EXPECT_EQ(sequencer.EndSampleTime(), static_cast<int>(GetParam().times.back()));
    EXPECT_TRUE(file->SequencerReady());
    // Converting walks through the tempo events, but the reported tempo is still the default after
    // a load.
    EXPECT_EQ(file->BeatsPerMinute(), 120.0);
}

INSTANTIATE_TEST_SUITE_P(Sequencer, Conversion, testing::ValuesIn(ConversionCases()),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST(Sequencer, LoadingTheSameFileAgainDoesNotConvertItAgain)
{
    auto file = Read(Quarters(3));
    MidiSequencer sequencer(kRate);
    ASSERT_TRUE(sequencer.LoadMidi(file));
    // After the first load deltaTime holds absolute times. Converting again would take them for
    // deltas and stretch the song, so a second load must leave them alone, in this sequencer and
    // in another.
    auto once = SampleTimes(*file);
    ASSERT_TRUE(sequencer.LoadMidi(file));
    MidiSequencer other(kRate);
    ASSERT_TRUE(other.LoadMidi(file));
    EXPECT_EQ(SampleTimes(*file), once);
}

// ---- Loading failures ----

TEST(Sequencer, RefusedLoadsKeepThePreviousFile)
{
    MidiSequencer sequencer(kRate);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(2)));
    const int end = sequencer.EndSampleTime();

    auto truncated = Quarters(2);
    truncated.resize(truncated.size() - 2);
    // The delta is 268435455 ticks, the largest that four bytes can hold. With one tick per
    // quarter each tick is 22050 samples, far more in total than an int clock can count.
    auto tooLong = Read(OneTrack(Track().NoteOn(0x0FFFFFFF, 0, 60, 1), 1));
    // The loads run in order while the array is being filled, so all of them have been tried
    // before the first result is checked.
    struct Refused {
        const char* name;
        bool loaded;
    } cases[] = {
        { "not midi", sequencer.LoadMidi(smf::Bytes { 'R', 'I', 'F', 'F' }) },
        { "truncated", sequencer.LoadMidi(truncated) },
        { "no tracks", sequencer.LoadMidi(smf::File { 0, 480, {} }.Write()) },
        { "no events", sequencer.LoadMidi(smf::File { 1, 480, { Track(), Track() } }.Write()) },
        { "zero ticks per quarter", sequencer.LoadMidi(OneTrack(Track().NoteOn(0, 0, 60, 1), 0)) },
        { "longer than the clock", sequencer.LoadMidi(tooLong) },
        { "no file", sequencer.LoadMidi(std::shared_ptr<MidiFile>()) },
        { "missing resource", sequencer.LoadMidi(std::string_view("Songs/none")) },
    };
    for (auto const& refused : cases)
        EXPECT_FALSE(refused.loaded) << refused.name;
    EXPECT_EQ(sequencer.EndSampleTime(), end);
    // A refused file is left in ticks, not half converted.
    EXPECT_FALSE(tooLong->SequencerReady());
    EXPECT_EQ(tooLong->Tracks()[0].MidiEvents[0].deltaTime, 0x0FFFFFFF);

    // While a song plays even a valid file is refused, so a caller has to stop first.
    sequencer.Play();
    EXPECT_FALSE(sequencer.LoadMidi(Quarters(5)));
    EXPECT_EQ(sequencer.EndSampleTime(), end);
}

// ---- Advancing ----

TEST(Sequencer, FrameTimeBecomesWholeSamples)
{
    // At 44100 samples per second, 0.0166 seconds is 732.06 samples, which gives 732.
    struct {
        float seconds;
        int samples;
    } cases[] = { { 1.0f / 60.0f, 735 }, { 0.0166f, 732 }, { 0.0f, 0 } };
    for (auto const& c : cases) {
        MidiSequencer sequencer(kRate);
        ASSERT_TRUE(sequencer.LoadMidi(Quarters(4)));
        sequencer.Play();
        // A float argument is a time in seconds; the calls with an integer elsewhere in these
        // tests count samples.
        sequencer.ProcessFrame(c.seconds);
        EXPECT_EQ(sequencer.SampleTime(), c.samples) << c.seconds;
    }
}

TEST(Sequencer, EventsComeOutInTheAdvanceThatContainsThem)
{
    auto bytes = smf::File { 1, 480,
        { Track().NoteOn(480, 0, 60, 90).NoteOn(0, 0, 64, 0).EndOfTrack(480), Track().NoteOn(480, 1, 50, 80).Controller(0, 1, 7, 99) } }
                     .Write();
    MidiSequencer sequencer(kRate);
    Callbacks callbacks(sequencer);
    ASSERT_TRUE(sequencer.LoadMidi(bytes));
    sequencer.Play();
    sequencer.ProcessFrame(22050); // [0, 22050): the notes at exactly 22050 wait
    EXPECT_EQ(callbacks.Take(), std::vector<std::string> { "play @0" });
    // This advance covers the single sample 22050. Events at the same time come out in track
    // order, and the note-on of velocity zero arrives as a note-off.
    sequencer.ProcessFrame(1);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "on 0 60 90 @22050", "off 0 64 @22050", "on 1 50 80 @22050" }));
    // The first number is the message type combined with the channel, so a note-on for channel 1
    // is 0x91. The controller change appears here and in no other callback, and the end of track
    // sends no message.
    EXPECT_EQ(callbacks.shortMessages,
        (std::vector<std::array<int, 3>> { { 0x90, 60, 90 }, { 0x80, 64, 0 }, { 0x91, 50, 80 }, { 0xB1, 7, 99 } }));
}

TEST(Sequencer, TempoEventsUpdateTheReportedTempo)
{
    auto file = Read(OneTrack(Track().Tempo(0, 1000000).NoteOn(480, 0, 60, 1)));
    MidiSequencer sequencer(kRate);
    ASSERT_TRUE(sequencer.LoadMidi(file));
    sequencer.Play();
    // The tempo event is at sample 0, so even a short advance reaches it.
    sequencer.ProcessFrame(10);
    EXPECT_EQ(file->BeatsPerMinute(), 60.0);
    EXPECT_EQ(file->MicroSecondsPerQuarterNote(), 1000000u);
    sequencer.Stop(true);
    sequencer.Play();
    // Play() from the start puts back the default tempo, before the song's own tempo event has
    // come up again.
    EXPECT_EQ(file->BeatsPerMinute(), 120.0);
}

// ---- Seeking ----

TEST(Sequencer, SeekForwardRaisesNoteOffsButNoNoteOns)
{
    MidiSequencer sequencer(kRate);
    Callbacks callbacks(sequencer);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(4)));
    sequencer.Play();
    callbacks.Take();
    // One second is sample 44100. The note-offs at 11025 and 33075 are passed and raised, so no
    // note is left sounding. Their lines say @0 because the clock moves after the skipped events
    // have been handled.
    sequencer.SetTime(std::chrono::duration<double>(1.0)); // past the first two notes' on and off
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "off 0 60 @0", "off 0 61 @0" }));
    EXPECT_EQ(sequencer.SampleTime(), 44100);
    EXPECT_TRUE(sequencer.isPlaying());
    // The note-on at exactly 44100 was not skipped by the seek and belongs to this advance.
    sequencer.ProcessFrame(22050);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "on 0 62 100 @44100", "off 0 62 @44100" }));
}

TEST(Sequencer, SeekBackwardReplaysSilentlyFromTheStart)
{
    MidiSequencer sequencer(kRate);
    Callbacks callbacks(sequencer);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(4)));
    sequencer.Play();
    sequencer.ProcessFrame(3 * 22050);
    callbacks.Take();
    // 0.6 seconds is sample 26460. Going back starts again from 0, so the note-off at 11025 is
    // raised with the clock at 0, while the note-ons at 0 and 22050 stay silent.
    sequencer.SetTime(std::chrono::duration<double>(0.6));
    EXPECT_EQ(callbacks.Take(), std::vector<std::string> { "off 0 60 @0" });
    EXPECT_EQ(sequencer.SampleTime(), 26460);
    // Time() gives whole seconds, so 0.6 seconds reads as 0.
    EXPECT_EQ(sequencer.Time(), std::chrono::seconds(0));
    sequencer.ProcessFrame(22050);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "off 0 61 @26460", "on 0 62 100 @26460" }));
}

TEST(Sequencer, PlayAfterASeekWhileStoppedGoesOnFromThere)
{
    MidiSequencer sequencer(kRate);
    Callbacks callbacks(sequencer);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(4)));
    // Seeking works without playing, and the Play() below keeps the position instead of going back
    // to 0.
    sequencer.SetTime(std::chrono::duration<double>(1.0));
    EXPECT_FALSE(sequencer.isPlaying());
    callbacks.Take();
    sequencer.Play();
    sequencer.ProcessFrame(735);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "play @44100", "on 0 62 100 @44100" }));
    // Covers samples 44835 up to 66885, which holds the note-off at 55125 and the next note-on at
    // 66150.
    sequencer.ProcessFrame(22050);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "off 0 62 @44835", "on 0 63 100 @44835" }));
}

// ---- Muting ----

TEST(Sequencer, MutedChannelsRaiseNothingButTempoStillApplies)
{
    auto file = Read(smf::File { 1, 480,
        { Track().NoteOn(0, 2, 60, 90).Tempo(0, 250000).NoteOff(10, 2, 60), Track().NoteOn(0, 3, 70, 90) } }
                         .Write());
    MidiSequencer sequencer(kRate);
    Callbacks callbacks(sequencer);
    ASSERT_TRUE(sequencer.LoadMidi(file));
    sequencer.MuteChannel(2);
    // Numbers outside 0 to 15 have no effect, which the result for 16 below confirms.
    sequencer.MuteChannel(16);
    sequencer.MuteChannel(-1);
    EXPECT_TRUE(sequencer.isChannelMuted(2));
    // The channel is reduced to its low byte, so 258 asks about channel 2, while 16 stays 16 and
    // is not a muted channel.
    EXPECT_TRUE(sequencer.isChannelMuted(256 + 2));
    EXPECT_FALSE(sequencer.isChannelMuted(16));
    sequencer.Play();
    sequencer.ProcessFrame(44100);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "play @0", "on 3 70 90 @0" }));
    EXPECT_EQ(callbacks.shortMessages.size(), 1u);
    // The tempo event is in the track of the muted channel, but it belongs to no channel and takes
    // effect: 60,000,000 / 250000 is 240.
    EXPECT_EQ(file->BeatsPerMinute(), 240.0);

    sequencer.MuteAllChannels();
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_TRUE(sequencer.isChannelMuted(channel));
    sequencer.UnMuteChannel(3);
    EXPECT_FALSE(sequencer.isChannelMuted(3));
    sequencer.UnMuteAllChannels();
    EXPECT_FALSE(sequencer.isChannelMuted(2));
    sequencer.MuteChannel(5);
    // The song is still playing here, since no "finished" was raised, and a load is refused while
    // playing.
    sequencer.Stop(true);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(1)));
    EXPECT_FALSE(sequencer.isChannelMuted(5)); // a load clears the muted channels
}

// ---- The end of a song ----

TEST(Sequencer, EndOfSongRaisesTheFinalEventsThenFinishes)
{
    MidiSequencer sequencer(kRate);
    Callbacks callbacks(sequencer);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(1))); // on at 0, off and end of track at 11025
    sequencer.Play();
    // Ends exactly at the last event time, so the note-off at 11025 has to wait for the next
    // advance.
    sequencer.ProcessFrame(11025);
    // This advance starts at the end of the song. It raises the remaining events with the clock
    // still at 11025, sets the clock back to 0 and then raises FinishedEvent, hence the two
    // different stamps.
    sequencer.ProcessFrame(735);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "play @0", "on 0 60 100 @0", "off 0 60 @11025", "finished @0" }));
    EXPECT_FALSE(sequencer.isPlaying());
    EXPECT_EQ(sequencer.Time(), std::chrono::seconds(0));

    sequencer.Play();
    sequencer.ProcessFrame(735);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "play @0", "on 0 60 100 @0" }));
}

TEST(Sequencer, FinishedHandlerMayStartTheSongAgain)
{
    MidiSequencer sequencer(kRate);
    int finished = 0;
    // Playing has already ended when this handler runs, so calling Play() from inside it starts
    // the song afresh. The second finish does not restart it, and the remaining calls of the loop
    // below do nothing.
    sequencer.FinishedEvent.Subscribe([&] {
        EXPECT_FALSE(sequencer.isPlaying());
        if (++finished == 1)
            sequencer.Play();
    });
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(1)));
    sequencer.Play();
    for (int i = 0; i < 100; ++i)
        sequencer.ProcessFrame(1000);
    EXPECT_EQ(finished, 2);
}

TEST(Sequencer, LoopingStartsOverWithoutPlayOrFinished)
{
    MidiSequencer sequencer(kRate);
    Callbacks callbacks(sequencer);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(1)));
    sequencer.SetLooping(true);
    sequencer.Play();
    sequencer.ProcessFrame(11025);
    // One advance does three things: it raises the note-off waiting at 11025, goes back to 0, and
    // moves on by 100 samples from there, which raises the first note again.
    sequencer.ProcessFrame(100);
    EXPECT_EQ(callbacks.Take(), (std::vector<std::string> { "play @0", "on 0 60 100 @0", "off 0 60 @11025", "on 0 60 100 @0" }));
    EXPECT_TRUE(sequencer.isPlaying());
    EXPECT_EQ(sequencer.SampleTime(), 100);
}

TEST(Sequencer, EndTimeTruncatesToWholeSeconds)
{
    // 22050 ticks per quarter at 120 beats per minute is one sample per tick.
    MidiSequencer sequencer(kRate);
    // 8286390 samples are 187.9 seconds, which must come out as 187 and not be rounded up.
    ASSERT_TRUE(sequencer.LoadMidi(OneTrack(Track().NoteOn(0, 0, 60, 1).NoteOff(8286390, 0, 60), 22050)));
    EXPECT_EQ(sequencer.EndTime(), std::chrono::seconds(187));
}

// ---- Play and stop ----

TEST(Sequencer, StopIsRaisedBeforeTheClockResets)
{
    MidiSequencer sequencer(kRate);
    ASSERT_TRUE(sequencer.LoadMidi(Quarters(4)));
    // Records what a stop handler sees: whether the song is still playing, and the clock.
    std::vector<std::pair<bool, int>> seen;
    sequencer.StopEvent.Subscribe([&] { seen.push_back({ sequencer.isPlaying(), sequencer.SampleTime() }); });
    sequencer.Play();
    sequencer.Play(); // already playing: nothing
    sequencer.ProcessFrame(5000);
    sequencer.Stop(false);
    sequencer.Stop(true);
    // The first stop raises the event while the song still plays at 5000, and one handler call can
    // therefore learn where it stopped. The second finds it stopped at 0, so Stop(false) had reset
    // the clock too, and the event is raised even when nothing was playing.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, int>> { { true, 5000 }, { false, 0 } }));
    EXPECT_EQ(sequencer.SampleTime(), 0);
    sequencer.ProcessFrame(5000); // stopped: nothing moves
    EXPECT_EQ(sequencer.SampleTime(), 0);
    // Moves the clock directly, without needing the song to play.
    sequencer.IncrementSampleCounter(7);
    EXPECT_EQ(sequencer.SampleTime(), 7);
}

// ---- Handler lists ----

TEST(EventHandlers, RaiseInOrderAndUnsubscribe)
{
    EventHandlers<int> handlers;
    std::vector<int> calls;
    // The returned value identifies the subscription and is what Unsubscribe() takes.
    auto first = handlers.Subscribe([&](int v) { calls.push_back(v); });
    handlers.Subscribe([&](int v) { calls.push_back(v * 10); });
    handlers.Raise(1);
    handlers.Unsubscribe(first);
    handlers.Raise(2);
    // The first raise reaches both handlers, giving 1 and 10; the second reaches the remaining
    // one, giving 20.
    EXPECT_EQ(calls, (std::vector<int> { 1, 10, 20 }));
}

TEST(EventHandlers, SubscriptionsFromManyThreadsAreAllKept)
{
    EventHandlers<> handlers;
    std::atomic<int> calls { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                handlers.Subscribe([&] { ++calls; });
        });
    for (auto& thread : threads)
        thread.join();
    // Raised after all threads have joined, so the test covers subscribing at the same time but
    // not raising meanwhile. Four threads with 200 handlers each make 800 calls, and a lost
    // subscription would lower the count.
    handlers.Raise();
    EXPECT_EQ(calls.load(), 800);
}

}
