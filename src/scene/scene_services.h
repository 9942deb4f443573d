#pragma once
// The app's services that scene components are built on. A scene built without them (some tests) has
// no catalogue: nothing in it talks to the network.

namespace platform {
struct Config;
namespace net {
class HttpClient;
}
}

namespace scene {

struct SceneServices {
    platform::net::HttpClient* http { nullptr };
    const platform::Config* config { nullptr };
};

}
