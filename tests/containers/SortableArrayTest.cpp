#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "SortableArray.h"

namespace {
struct ITEM {
    int Value;
    int Id;
};

// Ignores the direction, as the list views' comparisons do: the sort applies it.
int CompareValues(const ITEM* a, const ITEM* b, int /*column*/, int /*direction*/)
{
    if (a->Value != b->Value)
        return a->Value < b->Value ? -1 : 1;
    return 0;
}

int CompareThrowing(const ITEM* a, const ITEM* b, int, int)
{
    if (a->Value == 13 || b->Value == 13)
        throw std::runtime_error("unreadable row");
    return CompareValues(a, b, 0, 1);
}

std::vector<int> Values(const CSortableArray<ITEM>& array)
{
    std::vector<int> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(array[i].Value);
    return values;
}

void Fill(CSortableArray<ITEM>& array, std::initializer_list<int> values)
{
    int id = 0;
    for (int v : values)
        array.Add(ITEM{v, id++});
}
}  // namespace

TEST(SortableArray, EmptyAndSingleRecordStoreTheColumnOnly)
{
    CSortableArray<ITEM> array;
    array.Sort(4, CompareValues, 1);
    EXPECT_EQ(array.GetSortColumn(), 4);
    array.Add(ITEM{5, 0});
    array.Sort(2, CompareValues, 0);
    EXPECT_EQ(array.GetSortColumn(), 2);
    EXPECT_EQ(Values(array), std::vector<int>{5});
}

TEST(SortableArray, BothDirections)
{
    struct Case {
        int Direction;
        std::vector<int> Expected;
    };
    for (const Case& c : {Case{1, {1, 2, 3}}, Case{0, {3, 2, 1}}}) {
        CSortableArray<ITEM> array;
        Fill(array, {3, 1, 2});
        array.Sort(0, CompareValues, c.Direction);
        EXPECT_EQ(Values(array), c.Expected) << c.Direction;
    }
}

TEST(SortableArray, TwoEqualRecordsChangePlaces)
{
    for (int direction : {0, 1}) {
        CSortableArray<ITEM> array;
        Fill(array, {7, 7});
        array.Sort(0, CompareValues, direction);
        EXPECT_EQ(array[0].Id, 1);
        EXPECT_EQ(array[1].Id, 0);
    }
}

TEST(SortableArray, ThrowingComparisonFailsTheSortAndLosesNothing)
{
    CSortableArray<ITEM> array;
    Fill(array, {5, 13, 2, 9, 1, 13, 4});
    SetLastError(ERROR_SUCCESS);
    array.Sort(0, CompareThrowing, 1);  // returns normally
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    auto values = Values(array);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{1, 2, 4, 5, 9, 13, 13}));

    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(array.QuickSort(array.GetData(), array.GetSize(), 0, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(array.QuickSort(array.GetData(), 1, 0, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SortableArray, AnswersOtherThanMinusOneZeroOneCountAsEqual)
{
    CSortableArray<ITEM> array;
    Fill(array, {3, 1, 2});
    array.Sort(0, [](const ITEM* a, const ITEM* b, int, int) { return (a->Value - b->Value) * 10; }, 1);
    auto values = Values(array);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));  // all "equal": any order, nothing lost
}

class SortableArrayShapes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(SortableArrayShapes, SortsLikeTheStandardLibrary)
{
    const auto [count, distinct] = GetParam();
    std::mt19937 random(count);
    CSortableArray<ITEM> array;
    for (int i = 0; i < count; ++i)
        array.Add(ITEM{static_cast<int>(random() % distinct), i});
    for (int direction : {1, 0}) {
        array.Sort(0, CompareValues, direction);
        auto expected = Values(array);
        if (direction != 0)
            std::sort(expected.begin(), expected.end());
        else
            std::sort(expected.begin(), expected.end(), std::greater<int>());
        EXPECT_EQ(Values(array), expected) << direction;
    }
}
INSTANTIATE_TEST_SUITE_P(Shapes, SortableArrayShapes,
                         ::testing::Values(std::pair{2, 2}, std::pair{3, 2}, std::pair{64, 1}, std::pair{1000, 10},
                                           std::pair{20000, 1000000}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "_items_" + std::to_string(info.param.second) +
                                    "_values";
                         });

TEST(SortableArray, UnsoundComparisonStaysInsideTheArray)
{
    CSortableArray<ITEM> array;
    for (int i = 0; i < 300; ++i)
        array.Add(ITEM{i, i});
    for (int answer : {-1, 1}) {
        static int fixedAnswer;
        fixedAnswer = answer;
        array.Sort(0, [](const ITEM*, const ITEM*, int, int) { return fixedAnswer; }, 1);
        auto values = Values(array);
        std::sort(values.begin(), values.end());
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(values[i], i);
    }
}

TEST(SortableArray, GrowsZeroFilled)
{
    CSortableArray<ITEM> array;
    array.Add(ITEM{4, 4});
    array.SetSize(3);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array[2].Value, 0);
    array.RemoveAt(0);
    EXPECT_EQ(array.GetSize(), 2);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
}
