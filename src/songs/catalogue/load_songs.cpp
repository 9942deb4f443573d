#include "songs/catalogue/load_songs.h"

#include "platform/system/log.h"
#include "songs/songs_data.h"

void LoadSongs::Start()
{
    OKLoadSongs();
}

void LoadSongs::OKLoadSongs()
{
    SongsData::songsloadedstate = SongsData::SongsLoadedState::loading;
    LoadSongsData();
}

void LoadSongs::LoadSongsData()
{
    if (!aws) {
        platform::log::Error("LoadSongs has no AWS component to fetch the catalogue with");
        SongsData::songsloadedstate = SongsData::SongsLoadedState::error;
        return;
    }
    // The handler only writes the shared song state, so it is safe to run even if this component has
    // been removed by the time the answer arrives.
    aws->FetchSongs([](bool success, AWS::RetrieveSongsArgs args) {
        if (success) {
            SongsData::songList = std::move(args.songList);
            SongsData::songsloadedstate = SongsData::SongsLoadedState::loaded;
        } else {
            SongsData::songsloadedstate = SongsData::SongsLoadedState::error;
        }
    });
}
