#pragma once
// From a scanned item (DynamoDB's attribute-value JSON) to AWS::Songs, and from there to SongItem.
//
// Attributes that are absent (or NULL) keep their defaults: empty text, 0, false, and for
// DateSubmitted the earliest date. An attribute of the wrong type, a number that is not an integer of
// int range, or a DateSubmitted that is not a date makes the item unreadable. Visible is read from a
// boolean, or from the numbers 0 and 1 (as the .NET object mapper stores booleans).

#include "platform/system/error_or.h"
#include "songs/catalogue/aws.h"
#include "songs/song_item.h"

#include <nlohmann/json.hpp>

platform::ErrorOr<AWS::Songs> ReadSongsItem(const nlohmann::json& item);
platform::ErrorOr<SongItem> ToSongItem(const AWS::Songs& songs);

// The average rating in single precision; 0 when nobody has rated.
float AverageRating(int ratingtotal, int ratesno);
