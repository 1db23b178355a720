#include "TitleDataCheck.h"

#include <initializer_list>

#include "engine/base/Log.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

enum class Kind { Map, List, Text, Number, TextOrNumber, Boolean };

// A damaged file can hold a wrong value in every entry: the lines stop here, with a count.
constexpr int kMostLinesPerFile = 20;

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Map:
            return "a dictionary";
        case Kind::List:
            return "a list";
        case Kind::Text:
            return "a text";
        case Kind::Number:
            return "a number";
        case Kind::TextOrNumber:
            return "a text or a number";
        case Kind::Boolean:
            return "a boolean";
    }
    return "";
}

const char* typeName(const Value& value) {
    switch (value.getType()) {
        case Value::Type::MAP:
        case Value::Type::INT_KEY_MAP:
            return "a dictionary";
        case Value::Type::VECTOR:
            return "a list";
        case Value::Type::STRING:
            return "a text";
        case Value::Type::BOOLEAN:
            return "a boolean";
        case Value::Type::NONE:
            return "nothing";
        default:
            return "a number";
    }
}

bool fits(const Value& value, Kind kind) {
    const Value::Type type = value.getType();
    switch (kind) {
        case Kind::Map:
            return type == Value::Type::MAP || type == Value::Type::INT_KEY_MAP;
        case Kind::List:
            return type == Value::Type::VECTOR;
        case Kind::Text:
            return type == Value::Type::STRING;
        case Kind::Number:
            return TitleDataCheck::readsAsNumber(value);
        case Kind::TextOrNumber:
            return type == Value::Type::STRING || value.isNumber();
        case Kind::Boolean:
            return type == Value::Type::BOOLEAN || value.isNumber();
    }
    return false;
}

std::string child(const std::string& path, const std::string& key) {
    return path + (path.empty() ? "\"" : ".\"") + key + "\"";
}

std::string element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// The checks of one file: its lines name the file and the key path of each wrong value.
class FileCheck {
public:
    explicit FileCheck(std::string file) : file_(std::move(file)) {}
    ~FileCheck() {
        if (unreported_ > 0)
            engine::log("%s: %d more values of the wrong kind", file_.c_str(), unreported_);
    }
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;

    // Whether the value may be read further as `kind`; a present value of another kind is told.
    bool is(const Value& value, const std::string& path, Kind kind) {
        if (value.isNull() || fits(value, kind))
            return !value.isNull();
        if (lines_ == kMostLinesPerFile) {
            ++unreported_;
            return false;
        }
        ++lines_;
        engine::log("%s: %s is %s where %s belongs", file_.c_str(), path.c_str(), typeName(value),
                    kindName(kind));
        return false;
    }

    bool at(const ValueMap& map, const std::string& path, const char* key, Kind kind) {
        return is(engine::valueAt(map, key), child(path, key), kind);
    }

    void keys(const ValueMap& map, const std::string& path, std::initializer_list<const char*> names,
              Kind kind) {
        for (const char* name : names)
            at(map, path, name, kind);
    }

    // Every entry of the map, or every element of the list, as `kind`; `each` looks further in
    // those that are.
    template <class Each>
    void entries(const ValueMap& map, const std::string& path, Kind kind, Each each) {
        for (const auto& [key, value] : map) {
            const std::string where = child(path, key);
            if (is(value, where, kind))
                each(value, where);
        }
    }
    template <class Each>
    void elements(const ValueVector& list, const std::string& path, Kind kind, Each each) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = element(path, i);
            if (is(list[i], where, kind))
                each(list[i], where);
        }
    }
    void entries(const ValueMap& map, const std::string& path, Kind kind) {
        entries(map, path, kind, [](const Value&, const std::string&) {});
    }
    void elements(const ValueVector& list, const std::string& path, Kind kind) {
        elements(list, path, kind, [](const Value&, const std::string&) {});
    }

private:
    std::string file_;
    int lines_ = 0;
    int unreported_ = 0;
};

void checkView(FileCheck& check, const Value& view, const std::string& path) {
    const ValueMap& record = view.asValueMap();
    check.keys(record, path, {"supplements", "supplements_remove", "playSEWithFlag"}, Kind::Map);
    check.keys(record, path,
               {"coverNames", "supplements_temporary", "supplements_other", "particles", "mysteryIDs"},
               Kind::List);
    check.keys(record, path, {"customActionKey", "playSE"}, Kind::Text);
    check.at(record, path, "mysteryID", Kind::Number);
    if (check.at(record, path, "labelSupplements", Kind::Map))
        check.at(engine::valueAt(record, "labelSupplements").asValueMap(), child(path, "labelSupplements"),
                 "labels", Kind::List);
    for (const char* group : {"rotateSprites", "switchSprites", "orderSprites", "anchorSprites",
                              "dragSprites", "sliderSprites"}) {
        if (check.at(record, path, group, Kind::Map))
            check.at(engine::valueAt(record, group).asValueMap(), child(path, group), "sprites", Kind::List);
    }
    check.at(record, path, "useInput", Kind::Map);
}

void checkStory(FileCheck& check, const Value& story, const std::string& path) {
    if (!check.at(story.asValueMap(), path, "messages", Kind::List))
        return;
    check.elements(story["messages"].asValueVector(), child(path, "messages"), Kind::Map,
                   [&check](const Value& message, const std::string& where) {
                       check.at(message.asValueMap(), where, "texts", Kind::Map);
                   });
}

void checkMinigame(FileCheck& check, const ValueMap& root) {
    check.keys(root, "", {"startFlagID", "mysteryCount"}, Kind::Number);
    check.at(root, "", "setOtherFlag", Kind::Map);
    if (check.at(root, "", "mystery", Kind::Map)) {
        check.entries(engine::valueAt(root, "mystery").asValueMap(), child("", "mystery"), Kind::Map,
                      [&check](const Value& mystery, const std::string& where) {
                          check.at(mystery.asValueMap(), where, "enFlagID", Kind::Number);
                          check.at(mystery.asValueMap(), where, "supplements", Kind::Map);
                      });
    }
    if (check.at(root, "", "addItem", Kind::Map)) {
        const ValueMap& addItem = engine::valueAt(root, "addItem").asValueMap();
        check.keys(addItem, child("", "addItem"), {"items", "needOtherFlags"}, Kind::List);
    }
}

}  // namespace

void TitleDataCheck::checkDescriptionFile(const std::string& file, const ValueMap& root) {
    FileCheck check(file);
    if (file == "back.plist") {
        check.entries(root, "", Kind::Map, [&check](const Value& view, const std::string& where) {
            checkView(check, view, where);
        });
    } else if (file == "touch.plist") {
        check.entries(root, "", Kind::List, [&check](const Value& areas, const std::string& where) {
            check.elements(areas.asValueVector(), where, Kind::Map);
        });
    } else if (file == "item.plist") {
        check.entries(root, "", Kind::Map, [&check](const Value& item, const std::string& where) {
            check.at(item.asValueMap(), where, "name", Kind::Text);
            check.at(item.asValueMap(), where, "touches", Kind::List);
            check.keys(item.asValueMap(), where, {"angles", "labelSupplements"}, Kind::Map);
        });
    } else if (file == "animation.plist") {
        check.entries(root, "", Kind::Map, [&check](const Value& animation, const std::string& where) {
            check.keys(animation.asValueMap(), where, {"images", "ses", "images_remove"}, Kind::List);
        });
    } else if (file == "story.plist") {
        check.entries(root, "", Kind::Map, [&check](const Value& story, const std::string& where) {
            checkStory(check, story, where);
        });
    } else if (file == "minigame.plist") {
        checkMinigame(check, root);
    } else if (file == "panelAd.plist" || file == "app_text.plist") {
        check.entries(root, "", Kind::Map);
    } else if (file == "otherStrings.plist") {
        check.keys(root, "", {"title_se", "bgm", "bgm_ending"}, Kind::Text);
        check.keys(root, "", {"AppName", "HashTag"}, Kind::Map);
    } else if (file == "flag.plist") {
        check.entries(root, "", Kind::Map, [&check](const Value& entry, const std::string& where) {
            if (check.at(entry.asValueMap(), where, "hint", Kind::List))
                check.elements(entry["hint"].asValueVector(), child(where, "hint"), Kind::Map);
            check.at(entry.asValueMap(), where, "place", Kind::Map);
        });
    } else if (file == "color.plist") {
        check.entries(root, "", Kind::Text);
    }
}

void TitleDataCheck::checkCatalogue(const std::string& file, const ValueMap& root) {
    FileCheck check(file);
    if (check.at(root, "", "AppInfo", Kind::Map))
        check.at(engine::valueAt(root, "AppInfo").asValueMap(), child("", "AppInfo"), "VersionCode",
                 Kind::Number);
    if (!check.at(root, "", "TitleInfo", Kind::List))
        return;
    check.elements(engine::valueAt(root, "TitleInfo").asValueVector(), child("", "TitleInfo"), Kind::Map,
                   [&check](const Value& title, const std::string& where) {
                       const ValueMap& record = title.asValueMap();
                       check.keys(record, where, {"file_name", "type"}, Kind::Text);
                       check.at(record, where, "title_version", Kind::TextOrNumber);
                       check.at(record, where, "atlas", Kind::Number);
                       check.keys(
                           record, where,
                           {"localized_name", "playable_video", "release_date", "playable_version", "url"},
                           Kind::Map);
                   });
}

void TitleDataCheck::checkSaveFile(const std::string& file, const Value& root) {
    FileCheck check(file);
    const ValueMap& map = root.asValueMap();
    if (file == "itemData.plist") {
        check.elements(root.asValueVector(), "", Kind::Number);
    } else if (file == "flagData.plist") {
        check.entries(map, "", Kind::Boolean);
    } else if (file == "releasedHintData.plist") {
        check.entries(map, "", Kind::Number);
    } else if (file == "minigameData.plist") {
        check.at(map, "", "count", Kind::Number);
    } else if (file == "otherFlagData.plist") {
        check.entries(map, "", Kind::TextOrNumber);
    } else if (file == "recordData.plist") {
        check.keys(map, "", {"recordtime", "recorddate", "recordhint"}, Kind::Number);
    } else if (file == "titleRecordData.plist") {
        check.keys(map, "", {"recordplaycount", "recordreview"}, Kind::Number);
        check.at(map, "", "recordlastplayversion", Kind::TextOrNumber);
        check.at(map, "", "recordpremovie", Kind::Boolean);
    }
}

bool TitleDataCheck::readsAsNumber(const Value& value) {
    if (value.isNumber())
        return true;
    if (value.getType() != Value::Type::STRING)
        return false;
    const std::string text = value.asString();
    std::size_t position = text.find_first_not_of(" \t\n\v\f\r");
    if (position != std::string::npos && (text[position] == '+' || text[position] == '-'))
        ++position;
    return position < text.size() && text[position] >= '0' && text[position] <= '9';
}

void TitleDataCheck::reportMissing(const std::string& path) {
    engine::log("%s is missing; it reads as empty", path.c_str());
}
