/*
 * Creates the song table component and the loader that uses it, provided both services are
 * present.
 */
#include "scene/catalogue_scene.h"

#include "platform/backend/automation.h"
#include "platform/engine/engine.h"
#include "platform/system/config.h"
#include "songs/catalogue/aws.h"
#include "songs/catalogue/load_songs.h"
#include "songs/catalogue/songs_data_json.h"

namespace scene {

AWS* BuildCatalogue(engine::Engine& engine, const SceneServices& services)
{
    // Checked before anything is created, so a null result leaves no objects behind.
    if (!services.http || !services.config)
        return nullptr;
    auto& aws_object = engine.CreateObject("AWS");
    auto& aws = aws_object.AddComponent<AWS>(*services.http);
    aws.Configure(services.config->dynamodb);

    auto& loader = engine.CreateObject("LoadSongs").AddComponent<LoadSongs>();
    // The loader works on the same configured component that is returned to the caller.
    loader.aws = &aws;

    automation::RegisterDumpSection("songs", [] { return SongsDataToJson(); });
    return &aws;
}

}
