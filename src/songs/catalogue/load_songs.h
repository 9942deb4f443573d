#pragma once
// Fetches the catalogue before the app's first frame and records the outcome in SongsData. The top
// menu calls OKLoadSongs() again after a failure.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"
#include "songs/catalogue/aws.h"

class LoadSongs : public engine::Component {
public:
    engine::WeakRef<AWS> aws;

    void Start() override;

    void OKLoadSongs();
    void LoadSongsData();
};
