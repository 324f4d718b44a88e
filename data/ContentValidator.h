// The content check: every rule the game's code relies on in the content document, each
// problem reported with the JSON path of the value at fault. The game refuses to start on any
// of them (DataManager::Start); `glasswright validate-content FILE` prints them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class BaseDataObject;
struct TutorialStageType;

// One problem: where it is ("$.Orders[1].CharacterPoint1") and what is wrong.
struct ContentError {
    std::string Path;
    std::string Message;

    // "<path>: <message>"
    std::string ToString() const;
};

class ContentValidator {
public:
    // Shelves of the workshop scene (IDs 0 .. SceneShelfCount - 1); BaseShelfPrices needs a
    // price for each. The scene is built with this many shelves.
    static constexpr int SceneShelfCount = 6;

    ContentValidator() = delete;

    // Every problem of a content document, in document order; empty when it is clean. Text
    // that is not a readable document gives the reader's one error.
    static std::vector<ContentError> Validate(std::string_view json);
    // The rules over a catalogue already read (its maps filled by BaseDataObject::Parse).
    static std::vector<ContentError> Validate(const BaseDataObject& data);
    // Some single report of the game completes `stage`: it expects one value a report can
    // carry and 0 in every other key. The tutorial passes over a stage that fails this.
    static bool TutorialStageCompletable(const TutorialStageType& stage);

    // Whether the checks also look up the templates and textures the document names (models,
    // shapes, stands, customer figures, pattern textures). They must be registered first; the
    // game and `validate-content` do that, the data layer's own tests do not.
    static void SetCheckResources(bool check);
    static bool CheckResources();
    // The reader's message ("$.Orders[1].Type: expected integer, got string") as an error.
    static ContentError ReaderError(const std::string& text);
};

// `glasswright validate-content FILE`: checks the file, prints each error on its own line
// ("FILE: $.path: message") to stderr, or a line saying it is valid to stdout. Returns 0 when
// the document is clean, 1 when it has errors or cannot be read.
int RunValidateContent(const std::string& path);
