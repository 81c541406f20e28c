#pragma once
// The devices and stores the game reaches outside its own rules. Each points at
// a real or a recording implementation chosen by the front end; the engine does
// not own them.
namespace platform {

class Prefs;
class Log;
class Random;
class Haptics;
class AudioDevice;
class Links;
class Ads;
class Http;
class Files;
class Clipboard;

struct Services {
    Prefs* prefs = nullptr;
    Log* log = nullptr;
    Random* random = nullptr;
    Haptics* haptics = nullptr;
    AudioDevice* audio = nullptr;
    Links* links = nullptr;
    Ads* ads = nullptr;
    Http* http = nullptr;    // may stay null where nothing goes on line
    Files* files = nullptr;  // the app's data directory
    Clipboard* clipboard = nullptr;  // where a save code leaves and enters
};

}  // namespace platform
