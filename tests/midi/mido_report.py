"""Reports what an independent reader (mido) sees in a MIDI file, as JSON on standard output.

For each track: the count of note-ons with a velocity above 0, the count of note-offs (including
note-ons of velocity 0) and the absolute tick of every event. Used by the C++ tests as a cross-check.
"""
import json
import sys

import mido


def track_report(track):
    ticks, note_ons, note_offs, now = [], 0, 0, 0
    for message in track:
        now += message.time
        ticks.append(now)
        if message.type == "note_on" and message.velocity > 0:
            note_ons += 1
        elif message.type in ("note_off", "note_on"):
            note_offs += 1
    return {"note_ons": note_ons, "note_offs": note_offs, "ticks": ticks}


def main():
    song = mido.MidiFile(sys.argv[1])
    json.dump({"tracks": [track_report(track) for track in song.tracks]}, sys.stdout)


if __name__ == "__main__":
    main()
