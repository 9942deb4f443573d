/*
 * Builds the JSON for two counter updates from nested braces, which nlohmann::json reads as an
 * object when each element is a pair starting with a string. KeyOf and Number add the type tags,
 * so recNo "42" becomes {"id": {"S": "42"}}. The functions only return the JSON; sending it is up
 * to the caller.
 */
#include "songs/catalogue/update_requests.h"

namespace {

nlohmann::json KeyOf(const std::string& recNo)
{
    return { { "id", { { "S", recNo } } } };
}

nlohmann::json Number(int value)
{
    return { { "N", std::to_string(value) } };
}

}

nlohmann::json PlayCountUpdate(const std::string& tableName, const std::string& recNo)
{
    // The stored item must already have NoStreams, since DynamoDB refuses to add to an attribute
    // that does not exist.
    return {
        { "TableName", tableName },
        { "Key", KeyOf(recNo) },
        { "UpdateExpression", "SET #NoStreams = #NoStreams + :inc" },
        { "ExpressionAttributeNames", { { "#NoStreams", "NoStreams" } } },
        { "ExpressionAttributeValues", { { ":inc", Number(1) } } },
    };
}

nlohmann::json RatingUpdate(const std::string& tableName, const std::string& recNo, int origRating, int newRating, bool adjust)
{
    if (!adjust) {
        return {
            { "TableName", tableName },
            { "Key", KeyOf(recNo) },
            { "UpdateExpression", "SET #RatesNo = #RatesNo + :inc, #RatingTotal=#RatingTotal+:rating" },
            { "ExpressionAttributeNames", { { "#RatingTotal", "RatingTotal" }, { "#RatesNo", "RatesNo" } } },
            { "ExpressionAttributeValues", { { ":inc", Number(1) }, { ":rating", Number(newRating) } } },
        };
    }
    // Changing 5 stars to 2 adds -3. #RatesNo and :inc are left out because DynamoDB rejects names
    // and values the expression does not use.
    return {
        { "TableName", tableName },
        { "Key", KeyOf(recNo) },
        { "UpdateExpression", "SET #RatingTotal=#RatingTotal+:rating" },
        { "ExpressionAttributeNames", { { "#RatingTotal", "RatingTotal" } } },
        { "ExpressionAttributeValues", { { ":rating", Number(newRating - origRating) } } },
    };
}
