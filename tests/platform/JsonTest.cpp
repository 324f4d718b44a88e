// The JSON utility: defaults kept, strict types with paths, enums as numbers, maps skipped,
// indented output in declaration order, exact float round trips.
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <unordered_map>

// A type from a lower layer that cannot hold the in-class declaration.
struct Vec2i {
    int X = 0;
    int Y = 0;
};
GW_JSON_FIELDS_OF(Vec2i, X, Y)

namespace {

struct Amount {
    enum class Currency { None = 0, MONEY = 1 };
    // The default is 1 rather than 0, so a test can tell a value kept from the constructor from
    // one that was merely zeroed.
    Currency Type = Currency::MONEY;
    int Count = 0;
    GW_JSON_FIELDS(Amount, Type, Count)
};

struct Part {
    int Id = 0;
    float Size = 0.f;
    std::string Name = "part";
    GW_JSON_FIELDS(Part, Id, Size, Name)
};

// A record derived from another lists the base fields it writes.
struct FullPart : Part {
    bool IsRoot = false;
    GW_JSON_FIELDS(FullPart, Id, Size, Name, IsRoot)
};

// Holds one field of each kind the JSON code handles. Several defaults are not zero or empty,
// which makes a field that was wrongly reset visible.
struct Sample {
    int Level = 5;
    std::int64_t StartTime = 0;
    bool Flag = true;
    std::string Title = "glass";
    float Scale = 1.5f;
    Amount Price;
    std::vector<int> Ids{1, 2};
    std::vector<Part> Parts;
    std::map<int, Part> ById;
    std::unordered_map<std::string, int> Lookup;
    std::optional<int> Maybe;
    std::shared_ptr<Part> Shared;
    // ById and Lookup are listed although maps are passed over, so the tests can show that naming
    // a map has no effect on the text or on reading.
    GW_JSON_FIELDS(Sample, Level, StartTime, Flag, Title, Scale, Price, Ids, Parts, ById, Lookup,
                   Maybe, Shared)
};

// Not copyable: FromJson must still leave it untouched on failure.
struct Owner {
    std::unique_ptr<Part> Item;
    std::vector<std::unique_ptr<Part>> Items;
    int Count = 0;
    GW_JSON_FIELDS(Owner, Item, Items, Count)
};

struct Placed {
    Vec2i At{1, 2};
    std::vector<Vec2i> Path;
    GW_JSON_FIELDS(Placed, At, Path)
};

// Compares floats by representation, because == treats -0 and 0 as equal and would hide a lost
// sign.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST(JsonUtility, KeysTheTextLacksKeepTheObjectsValues) {
    Sample sample;
    sample.Title = "loaded";
    // Price is present but incomplete. Reading goes into the nested record field by field, so
    // Count becomes 40 while Type keeps its value.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Level": 9, "Price": {"Count": 40}})", sample));
    EXPECT_EQ(sample.Level, 9);
    EXPECT_EQ(sample.Price.Count, 40);
    EXPECT_EQ(sample.Price.Type, Amount::Currency::MONEY);  // constructor value
    EXPECT_EQ(sample.Title, "loaded");                      // the object's own value
    EXPECT_EQ(sample.Ids, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(sample.Scale, 1.5f);
}

TEST(JsonUtility, WritesDeclarationOrderIndentedWithFourSpaces) {
    Sample sample;
    sample.Parts.push_back(Part{3, 0.25f, "neck"});
    sample.Ids.clear();
    // Three cases are easy to miss here: the empty optional is written as null, the empty shared
    // pointer as a default Part, and the empty list as [] on one line. A whole float keeps its
    // ".0", and the two maps do not appear.
    const std::string expected = R"({
    "Level": 5,
    "StartTime": 0,
    "Flag": true,
    "Title": "glass",
    "Scale": 1.5,
    "Price": {
        "Type": 1,
        "Count": 0
    },
    "Ids": [],
    "Parts": [
        {
            "Id": 3,
            "Size": 0.25,
            "Name": "neck"
        }
    ],
    "Maybe": null,
    "Shared": {
        "Id": 0,
        "Size": 0.0,
        "Name": "part"
    }
})";
    EXPECT_EQ(JsonUtility::ToJson(sample, true), expected);
}

TEST(JsonUtility, WritesCompactTextWithoutPrettyPrint) {
    FullPart part;
    part.Id = 2;
    part.IsRoot = true;
    EXPECT_EQ(JsonUtility::ToJson(part), R"({"Id":2,"Size":0.0,"Name":"part","IsRoot":true})");
    // A list can be the top-level value too, not only a record.
    EXPECT_EQ(JsonUtility::ToJson(std::vector<int>{1, 2}, true), "[\n    1,\n    2\n]");
}

TEST(JsonUtility, EnumerationsAreTheirNumbers) {
    Amount amount;
    EXPECT_EQ(JsonUtility::ToJson(amount), R"({"Type":1,"Count":0})");
    // No enumerator has the value 7, yet it is stored unchanged. Code that switches on an enum
    // read from JSON has to expect numbers outside its list.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Type": 7})", amount));
    EXPECT_EQ(static_cast<int>(amount.Type), 7);
}

TEST(JsonUtility, MapsAreNeitherWrittenNorRead) {
    Sample sample;
    sample.ById[4] = Part{4, 1.f, "x"};
    sample.Lookup["a"] = 1;
    const std::string text = JsonUtility::ToJson(sample, true);
    EXPECT_EQ(text.find("ById"), std::string::npos);
    EXPECT_EQ(text.find("Lookup"), std::string::npos);

    // The string given for ById would be a type error for a field that is read. Here it is
    // ignored, and both maps keep the single entry set above.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"ById": "not even a map", "Lookup": {"b": 2}})", sample));
    EXPECT_EQ(sample.ById.size(), 1u);
    EXPECT_EQ(sample.Lookup.size(), 1u);
}

TEST(JsonUtility, WrongTypesFailWithThePathAndLeaveTheObjectUntouched) {
    struct Case {
        const char* Text;
        const char* Error;
    };
    // Paths start at "$" and list indexes count from 0, so the fourth part is [3]. The range cases
    // sit just outside the limits: 2147483648 is one above the largest 32-bit integer,
    // 9223372036854775808 is one above the largest 64-bit one, and 1e39 exceeds the largest float,
    // about 3.4e38. A null is refused for Shared, although an optional accepts it.
    const Case cases[] = {
        {R"({"Parts": [{}, {}, {}, {"Id": "x"}]})", "$.Parts[3].Id: expected integer, got string"},
        {R"({"Price": {"Count": true}})", "$.Price.Count: expected integer, got boolean"},
        {R"({"Level": 2.5})", "$.Level: expected integer, got number 2.5"},
        {R"({"Level": 1e20})", "$.Level: 1e20 does not fit a 32-bit integer"},
        {R"({"Level": 2147483648})", "$.Level: 2147483648 does not fit a 32-bit integer"},
        {R"({"StartTime": 9223372036854775808})",
         "$.StartTime: 9223372036854775808 does not fit a 64-bit integer"},
        {R"({"Flag": 1})", "$.Flag: expected boolean, got integer 1"},
        {R"({"Title": null})", "$.Title: expected string, got null"},
        {R"({"Ids": {}})", "$.Ids: expected array, got object"},
        {R"({"Ids": [1, "2"]})", "$.Ids[1]: expected integer, got string"},
        {R"({"Scale": "1"})", "$.Scale: expected number, got string"},
        {R"({"Scale": 1e39})", "$.Scale: 1e39 does not fit a float"},
        {R"({"Shared": null})", "$.Shared: expected object, got null"},
        {R"({"Price": [1]})", "$.Price: expected object, got array"},
        {R"([1])", "$: expected object, got array"},
    };
    for (const Case& c : cases) {
        Sample sample;
        // Both values differ from a fresh Sample, which has Level 5 and no parts. In the first
        // case three good items come before the bad one, so a list filled in place would show up
        // as a changed size.
        sample.Level = 77;
        sample.Parts.resize(1);
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJson(c.Text, sample, &error)) << c.Text;
        EXPECT_EQ(error, c.Error) << c.Text;
        EXPECT_EQ(sample.Level, 77) << c.Text;
        EXPECT_EQ(sample.Parts.size(), 1u) << c.Text;
    }
}

TEST(JsonUtility, RefusesBadSyntaxDuplicateKeysAndDeepNesting) {
    struct Case {
        // This is a std::string because the nesting case is built by concatenation; a plain
        // pointer into that temporary would dangle.
        std::string Text;
        const char* ErrorPart;
    };
    // Besides broken syntax, these cover a trailing comma, text after the value, a repeated key at
    // the top level and inside a nested record, and an exponent too large for a double. The byte
    // 0xff can never occur in UTF-8, and 300 brackets go past the limit of 256 levels.
    const Case cases[] = {
        {"", "invalid JSON"},
        {"{", "invalid JSON"},
        {R"({"Level": 1,})", "invalid JSON"},
        {R"({"Level": 1} trailing)", "invalid JSON"},
        {R"({"Level": 1, "Level": 2})", "duplicate key \"Level\""},
        {R"({"Level": -1e400})", "number overflow"},
        {R"({"Price": {"Count": 1, "Type": 1, "Count": 2}})", "duplicate key \"Count\""},
        {"{\"Title\": \"\xff\"}", "invalid JSON"},
        {std::string(300, '[') + std::string(300, ']'), "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        Sample sample;
        sample.Level = 77;
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJson(c.Text, sample, &error)) << c.Text;
        // Just a part of the message is compared, so the wording around it may change without
        // breaking this test.
        EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << c.Text << " -> " << error;
        EXPECT_EQ(sample.Level, 77);
    }
}

TEST(JsonUtility, AcceptsWholeNumbersWrittenAsFloatsAndIntegerBoundaries) {
    Sample sample;
    // 3.0 has no fraction and is taken as the integer 3, whereas 2.5 is refused in the test of
    // wrong types. The reverse also works: the integer 2 is read into the float Scale.
    ASSERT_TRUE(
        JsonUtility::FromJson(R"({"Level": 3.0, "StartTime": -9223372036854775808})", sample));
    EXPECT_EQ(sample.Level, 3);
    EXPECT_EQ(sample.StartTime, INT64_MIN);
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Level": -2147483648, "Scale": 2})", sample));
    EXPECT_EQ(sample.Level, INT32_MIN);
    EXPECT_EQ(sample.Scale, 2.f);
}

TEST(JsonUtility, FloatsUseTheShortestTextAndReadBackExactly) {
    // The text is the shortest that gives the same float back. Printing the value as a double
    // would expose digits of the rounding error after 0.1234.
    EXPECT_EQ(JsonUtility::ToJson(Part{0, 0.1234f, ""}), R"({"Id":0,"Size":0.1234,"Name":""})");
    EXPECT_EQ(JsonUtility::ToJson(Part{0, -3.f, ""}), R"({"Id":0,"Size":-3.0,"Name":""})");

    // The fixed values are the awkward ones: negative zero, the smallest subnormal (1.4e-45), the
    // largest float, and 16777217, which a float already rounds to 16777216.
    std::vector<float> values = {0.1234f,   -0.f,       1e-5f, 3.4028235e38f, 1.4e-45f,
                                 1.f / 3.f, 16777217.f, 0.1f,  -123.456f};
    // The fixed seed makes each run use the same values, so a failure can be repeated.
    std::mt19937 random(7);
    while (values.size() < 20000) {
        // Random bit patterns reach all exponents, unlike a uniform range of numbers. NaN and the
        // infinities are dropped because they have no JSON number and do not round trip.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(f)) values.push_back(f);
    }
    std::vector<float> back;
    ASSERT_TRUE(JsonUtility::FromJson(JsonUtility::ToJson(values), back));
    ASSERT_EQ(back.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // ASSERT stops at the first mismatch, which avoids thousands of failure lines when the
        // float format is broken.
        ASSERT_EQ(Bits(back[i]), Bits(values[i])) << values[i];
    }
}

TEST(JsonUtility, NonFiniteFloatsAreWrittenAsReadableNumbers) {
    // JSON has no text for these values. NaN becomes 0.0 and the infinities become the largest
    // float with their sign, so the text can be read again but the original values are lost.
    const std::vector<float> values = {NAN, INFINITY, -INFINITY};
    const std::string text = JsonUtility::ToJson(values);
    EXPECT_EQ(text, "[0.0,3.4028235e+38,-3.4028235e+38]");
    std::vector<float> back;
    EXPECT_TRUE(JsonUtility::FromJson(text, back));
}

TEST(JsonUtility, NestedRecordsAndListsRoundTrip) {
    Sample sample;
    sample.Level = -4;
    sample.StartTime = 1700000000123;
    sample.Flag = false;
    // Covers characters that must be escaped, plus one two-byte and one four-byte UTF-8 sequence.
    sample.Title = "quote \" backslash \\ newline \n tab \t \xc3\xa9 \xf0\x9f\x98\x80";
    // The values set in this test differ from the constructor's, so a field that is not written or
    // not read cannot pass by chance.
    sample.Price = Amount{Amount::Currency::None, 300};
    sample.Ids = {0, -1, 2147483647};
    sample.Parts = {Part{1, -0.5f, "a"}, Part{2, 0.0001f, "b"}};
    sample.Maybe = 12;
    sample.Shared = std::make_shared<Part>(Part{9, 2.f, "shared"});

    Sample back;
    std::string error;
    ASSERT_TRUE(JsonUtility::FromJson(JsonUtility::ToJson(sample, true), back, &error)) << error;
    EXPECT_EQ(back.Level, sample.Level);
    EXPECT_EQ(back.StartTime, sample.StartTime);
    EXPECT_EQ(back.Flag, sample.Flag);
    EXPECT_EQ(back.Title, sample.Title);
    EXPECT_EQ(back.Price.Type, sample.Price.Type);
    EXPECT_EQ(back.Price.Count, sample.Price.Count);
    EXPECT_EQ(back.Ids, sample.Ids);
    ASSERT_EQ(back.Parts.size(), 2u);
    EXPECT_EQ(back.Parts[1].Id, 2);
    EXPECT_EQ(back.Parts[1].Size, 0.0001f);
    EXPECT_EQ(back.Parts[1].Name, "b");
    EXPECT_EQ(back.Maybe, 12);
    ASSERT_TRUE(back.Shared);
    EXPECT_EQ(back.Shared->Name, "shared");
}

TEST(JsonUtility, ListsAreReplacedWholeAndItemsStartFromTheirConstructor) {
    Sample sample;
    sample.Parts = {Part{1, 1.f, "old"}, Part{2, 2.f, "old"}};
    // The new list replaces the old one instead of being laid over it: Ids goes from {1, 2} to
    // {7}. The single part is built fresh, so its missing Name is "part" and not the "old" of the
    // item that stood at index 0.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Ids": [7], "Parts": [{"Id": 4}]})", sample));
    EXPECT_EQ(sample.Ids, (std::vector<int>{7}));
    ASSERT_EQ(sample.Parts.size(), 1u);
    EXPECT_EQ(sample.Parts[0].Id, 4);
    EXPECT_EQ(sample.Parts[0].Name, "part");
    EXPECT_EQ(sample.Parts[0].Size, 0.f);
}

TEST(JsonUtility, OptionalIsNullWhenEmptyAndUnknownKeysAreIgnored) {
    Sample sample;
    sample.Maybe = 3;
    // A missing key and an explicit null differ for an optional: the first keeps 3, the second
    // empties it.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Unknown": [1, {"x": 2}]})", sample));
    EXPECT_EQ(sample.Maybe, 3);
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Maybe": null})", sample));
    EXPECT_FALSE(sample.Maybe.has_value());
}

TEST(JsonUtility, ReadingNeverChangesARecordSharedWithAnotherHolder) {
    Sample sample;
    auto shared = std::make_shared<Part>(Part{1, 1.f, "kept"});
    sample.Shared = shared;
    // The read goes into a new Part copied from the old one, and only sample.Shared is pointed at
    // it. Writing through the existing pointer would also change what the local holder sees.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Shared": {"Name": "new"}})", sample));
    EXPECT_EQ(shared->Name, "kept");
    EXPECT_EQ(sample.Shared->Name, "new");
    EXPECT_EQ(sample.Shared->Id, 1);  // read over a copy of what it held
}

TEST(JsonUtility, NonCopyableRecordsAreLeftUntouchedOnFailure) {
    Owner owner;
    owner.Count = 5;
    owner.Item = std::make_unique<Part>(Part{1, 0.f, "mine"});
    std::string error;
    // Count is valid and comes first in the text, but the later error in Items must undo it as
    // well. Owner cannot be copied, so this cannot be achieved by reading into a copy of the whole
    // object.
    EXPECT_FALSE(JsonUtility::FromJson(R"({"Count": 6, "Items": [{"Id": false}]})", owner, &error));
    EXPECT_EQ(error, "$.Items[0].Id: expected integer, got boolean");
    EXPECT_EQ(owner.Count, 5);
    // An empty object for Item changes none of its fields, while the entry in Items starts from a
    // new Part.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"Count": 6, "Items": [{"Id": 2}], "Item": {}})", owner));
    EXPECT_EQ(owner.Count, 6);
    ASSERT_EQ(owner.Items.size(), 1u);
    EXPECT_EQ(owner.Items[0]->Id, 2);
    EXPECT_EQ(owner.Item->Name, "mine");  // read over what it pointed to
}

}  // namespace

namespace {

TEST(JsonUtility, TypesDeclaredFromOutsideReadAndWriteLikeRecords) {
    Placed placed;
    placed.Path = {{3, 4}};
    EXPECT_EQ(JsonUtility::ToJson(placed), R"({"At":{"X":1,"Y":2},"Path":[{"X":3,"Y":4}]})");
    std::string error;
    // At keeps its X of 1 because only Y is given, while the items of Path start from Vec2i's own
    // zeros.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"At": {"Y": 9}, "Path": [{}, {"X": 5}]})", placed));
    EXPECT_EQ(placed.At.X, 1);
    EXPECT_EQ(placed.At.Y, 9);
    ASSERT_EQ(placed.Path.size(), 2u);
    EXPECT_EQ(placed.Path[1].X, 5);
    EXPECT_FALSE(JsonUtility::FromJson(R"({"At": {"X": "1"}})", placed, &error));
    EXPECT_EQ(error, "$.At.X: expected integer, got string");
}

}  // namespace
