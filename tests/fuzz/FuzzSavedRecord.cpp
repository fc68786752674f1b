// The saved record's loader (the file as read from the data folder): any bytes either load or are
// refused, and a loaded record written back reads back to the same text.
#include "FuzzCommon.h"
#include "engine/assets/JsonFields.h"
#include "game/app/SavedData.h"
#include "toolkit/persistence/PersitantDataUtils.h"

using namespace lapline;

namespace {
// What PersitantDataUtils::LoadData does with the file's bytes, without the file.
bool Load(std::string_view text, SavedData& out) {
    Json json;
    std::string error;
    if (!ParseJson(std::string(text), json, error)) return false;
    ContentErrors errors;
    JsonReader reader(json, "player.json", errors);
    out.Fields(reader);
    reader.Finish();
    return errors.ok();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SavedData record;
    if (!Load(fuzz::Text(data, size), record)) return 0;
    const std::string once = PersitantDataUtils::ToJsonText(record);
    SavedData again;
    if (!Load(once, again)) fuzz::Broken("a saved record does not load again");
    if (PersitantDataUtils::ToJsonText(again) != once) fuzz::Broken("a saved record changes when loaded again");
    return 0;
}
