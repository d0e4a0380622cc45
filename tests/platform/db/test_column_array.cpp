// The column arrays the data set keeps its rows in: values survive every move between the heap and a mapping of
// their own (growing past a megabyte, trimmed back below it), and the mappings are all given back.
#include "platform/db/ColumnArray.h"

#include <gtest/gtest.h>

using db::TColumnArray;
namespace columnmemory = db::columnmemory;

namespace {

// Values that tell their place apart.
qint64 ValueAt(size_t i) {
    return qint64(i) * 2654435761LL - 7;
}

bool HoldsValues(const TColumnArray<qint64>& a, size_t n) {
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != ValueAt(i)) return false;
    return true;
}

} // namespace

TEST(ColumnArray, ValuesSurviveGrowingIntoAMappingAndTrimmingBackToTheHeap) {
    const size_t mappedBefore = columnmemory::MappedBytes();
    {
        TColumnArray<qint64> a;
        // 600,000 values: 4.8 MB, grown one by one through the heap into a mapping that moves as it grows
        constexpr size_t kMany = 600000;
        for (size_t i = 0; i < kMany; ++i)
            a.push_back(ValueAt(i));
        ASSERT_TRUE(HoldsValues(a, kMany));
        EXPECT_GE(columnmemory::MappedBytes() - mappedBefore, kMany * sizeof(qint64));

        a.shrink_to_fit();
        EXPECT_EQ(a.capacity(), kMany);
        EXPECT_TRUE(HoldsValues(a, kMany));

        // cut to 1,000 values and trimmed: back on the heap, the mapping given back
        a.resize(1000);
        a.shrink_to_fit();
        EXPECT_TRUE(HoldsValues(a, 1000));
        EXPECT_EQ(columnmemory::MappedBytes(), mappedBefore);

        // grown again past the megabyte in one step, the new places filled
        a.resize(300000, -1);
        EXPECT_EQ(a[999], ValueAt(999));
        EXPECT_EQ(a[1000], -1);
        EXPECT_EQ(a[299999], -1);

        // a copy and a move keep the values; the moved-from array is empty
        TColumnArray<qint64> copy = a;
        TColumnArray<qint64> moved = std::move(a);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(copy.size(), 300000u);
        EXPECT_EQ(moved[500], copy[500]);
        EXPECT_EQ(moved[299999], -1);
    }
    EXPECT_EQ(columnmemory::MappedBytes(), mappedBefore) << "a mapping outlived its array";
}

TEST(ColumnArray, AppendsBytesAndWidensValues) {
    TColumnArray<char> text;
    const QByteArray cell = QByteArray("Kayıt ").repeated(40000); // 280 KB each time
    for (int k = 0; k < 8; ++k)
        text.append(cell.constData(), size_t(cell.size()));
    ASSERT_EQ(text.size(), size_t(cell.size()) * 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(QByteArray(text.data() + k * cell.size(), cell.size()), cell) << k;

    TColumnArray<qint32> narrow;
    for (qint32 v : {-2147483647 - 1, -1, 0, 2147483647})
        narrow.push_back(v);
    TColumnArray<qint64> wide;
    wide.assign(narrow.begin(), narrow.end());
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[0], -2147483648LL);
    EXPECT_EQ(wide[3], 2147483647LL);
    narrow.release();
    EXPECT_TRUE(narrow.empty());
    EXPECT_EQ(narrow.capacity(), 0u);
}
