#include "songs/songs_data.h"
