#pragma once
// The UpdateItem requests for a play and for a rating, as DynamoDB JSON. The service evaluates the
// expressions on the stored item, so the app never reads a counter in order to write it.

#include <nlohmann/json.hpp>

#include <string>

nlohmann::json PlayCountUpdate(const std::string& tableName, const std::string& recNo);

// A first rating (adjust false) adds one vote and its stars; a changed rating moves the total by the
// difference and keeps the vote count.
nlohmann::json RatingUpdate(const std::string& tableName, const std::string& recNo, int origRating, int newRating, bool adjust);
