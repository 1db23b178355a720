// The view target's inputs are description files, and most byte mutations only break their XML.
// Half the mutations here change one value of one part's tree instead: a number to a boundary,
// a value to another kind, a key or a text to one the game parses, a list grown or emptied, an
// entry copied under another number. Damage that still reads comes often, as a title's would.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/Plist.h"
#include "tests/fuzz/targets/ViewInput.h"

extern "C" std::size_t LLVMFuzzerMutate(uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

const int64_t kNumbers[] = {0,          1,          -1,        2,        3,           100,
                            255,        256,        65535,     INT_MAX,  INT_MAX - 1, INT_MIN,
                            2000000000, 4294967296, INT64_MAX, INT64_MIN};
const double kReals[] = {0.5, -0.5, 1.5, 100.0, 1e30, -1e30, 1e-30, NAN, INFINITY};
const char* const kKeys[] = {"0", "-1", "1", "2", "2147483647", "99999999999", "", "x"};
// Texts the view and the room scripts take apart: piece keys with odd numbers, script steps.
const char* const kTexts[] = {"switch_-1", "switch_2147483647",
                              "rotate_-1", "rotate_99999999999",
                              "label_9",   "order_-1",
                              "order_7",   "slider_-1",
                              "drag_9",    "input_x",
                              "ball_1",    "ball_0",
                              "tree",      "clear",
                              "x",         "",
                              "-1",        "2147483647"};
constexpr std::size_t kMostCopies = 64;

class TreeMutation {
public:
    explicit TreeMutation(unsigned seed) : random_(seed) {}

    // Changes one value somewhere in the tree, the root included (the caller throws away a root
    // that is no longer a dictionary or a list).
    void mutate(Value& root) {
        std::vector<Value*> nodes;
        std::vector<Value*> leaves;
        collect(root, nodes, leaves);
        // Counts, IDs and keys are where damage that still reads hides: half the time a leaf.
        if (!leaves.empty() && pick(2) == 0) {
            Value& leaf = *leaves[pick(leaves.size())];
            leaf = leaf.getType() == Value::Type::STRING && pick(2) == 0
                       ? Value(kTexts[pick(std::size(kTexts))])
                       : boundaryNumber();
            return;
        }
        Value& node = *nodes[pick(nodes.size())];
        switch (pick(6)) {
            case 0:
                node = boundaryNumber();
                break;
            case 1:
                node = Value(kTexts[pick(std::size(kTexts))]);
                break;
            case 2:
                node = anotherKind(node);
                break;
            case 3:
                if (node.getType() == Value::Type::VECTOR && !node.asValueVector().empty()) {
                    ValueVector& list = node.mutableVector();
                    if (pick(2) == 0) {
                        list.clear();
                    } else {
                        const Value copy = list[pick(list.size())];
                        list.insert(list.end(), 1 + pick(kMostCopies), copy);
                    }
                    break;
                }
                [[fallthrough]];
            case 4:
                if (node.getType() == Value::Type::MAP && !node.asValueMap().empty()) {
                    ValueMap& map = node.mutableMap();
                    auto entry = map.begin() + static_cast<std::ptrdiff_t>(pick(map.size()));
                    const Value copy = entry->second;
                    if (pick(2) == 0)
                        map.erase(entry);
                    map.insert_or_assign(kKeys[pick(std::size(kKeys))], copy);
                    break;
                }
                [[fallthrough]];
            default:
                node = Value();
                break;
        }
    }

private:
    std::size_t pick(std::size_t count) { return count == 0 ? 0 : random_() % count; }

    Value boundaryNumber() {
        return pick(3) == 0 ? Value(kReals[pick(std::size(kReals))])
                            : Value(static_cast<long long>(kNumbers[pick(std::size(kNumbers))]));
    }

    void collect(Value& node, std::vector<Value*>& nodes, std::vector<Value*>& leaves) {
        nodes.push_back(&node);
        if (node.getType() == Value::Type::MAP) {
            for (auto& entry : node.mutableMap())
                collect(entry.second, nodes, leaves);
        } else if (node.getType() == Value::Type::VECTOR) {
            for (Value& element : node.mutableVector())
                collect(element, nodes, leaves);
        } else {
            leaves.push_back(&node);
        }
    }

    Value anotherKind(const Value& node) {
        switch (pick(6)) {
            case 0:
                return Value("x");
            case 1:
                return Value(ValueVector{});
            case 2:
                return Value(ValueMap{});
            case 3:
                return Value(true);
            case 4:
                return Value(ValueVector{node});
            default:
                return Value(ValueMap{{"1", node}});
        }
    }

    std::minstd_rand random_;
};

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand coin(seed);
    if (coin() % 2 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<std::string> parts;
    for (std::string_view part :
         fuzz::viewInputParts(std::string_view(reinterpret_cast<const char*>(data), size)))
        parts.emplace_back(part);
    if (parts.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    std::string& chosen = parts[coin() % parts.size()];
    std::optional<Value> tree = engine::Plist::parse(chosen);
    if (!tree)
        return LLVMFuzzerMutate(data, size, maxSize);
    TreeMutation(static_cast<unsigned>(coin())).mutate(*tree);
    if (tree->getType() != Value::Type::MAP && tree->getType() != Value::Type::VECTOR)
        return LLVMFuzzerMutate(data, size, maxSize);
    chosen = engine::Plist::serialize(*tree);
    std::string joined;
    for (const std::string& part : parts)
        joined += part;
    if (joined.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, joined.data(), joined.size());
    return joined.size();
}
