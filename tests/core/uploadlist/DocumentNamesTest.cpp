#include <gtest/gtest.h>

#include "core/uploadlist/DocumentNames.h"
#include "core/uploadlist/DragRect.h"
#include "core/uploadlist/UploadChecks.h"

namespace zr415::uploadlist {
namespace {

TEST(DocumentNames, TitleQuestionAndExtensions) {
    const std::string app = "ZR415 Zidavuzuz Ozevez";
    EXPECT_EQ(DocumentTitle(app, "", false), "ZR415 Zidavuzuz Ozevez - [Untitled]");
    EXPECT_EQ(DocumentTitle(app, "/lists/a.bsl", true), "ZR415 Zidavuzuz Ozevez - [/lists/a.bsl*]");
    EXPECT_EQ(DiscardQuestion(""), "Do you want to save the changes you made to Untitled");
    EXPECT_EQ(DiscardQuestion("/lists/a.bsl"), "Do you want to save the changes you made to a.bsl");

    struct Case {
        const char* path;
        const char* saved;  // after the save rule
        bool opens;         // accepted by the open rule
    } cases[] = {
        {"/lists/a", "/lists/a.bsl", false},
        {"/lists/a.bsl", "/lists/a.bsl", true},
        {"/lists/A.BSL", "/lists/A.BSL", true},
        {"/lists/a.txt", "/lists/a.txt", false},
        {"/li.sts/a", "/li.sts/a.bsl", false},  // a dot in a folder is no extension
        {"/lists/a.bsl.bak", "/lists/a.bsl.bak", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithListExtension(c.path), c.saved) << c.path;
        EXPECT_EQ(HasListExtension(c.path), c.opens) << c.path;
    }

    // Open and Save As start beside the current list, else in the library.
    EXPECT_EQ(ListDialogFolder("/lists/day 2/a.bsl", "/lib"), "/lists/day 2");
    EXPECT_EQ(ListDialogFolder("/a.bsl", "/lib"), "/");
    EXPECT_EQ(ListDialogFolder("", "/lib"), "/lib");
}

TEST(DragRect, CentredOnTheCursorAsHighAsTheSelection) {
    const DragBox item{0, 40, 700, 58};
    const DragBox box = DragRect(item, 300, 135, 18, 3);
    EXPECT_EQ(box.left, 300 - 67);
    EXPECT_EQ(box.right, 300 + 67);
    EXPECT_EQ(box.top, 40);
    EXPECT_EQ(box.bottom, 40 + 54);
    EXPECT_TRUE(box.Contains(250, 41));
    EXPECT_FALSE(box.Contains(200, 41));  // pressed left of the rectangle: no drag
}

TEST(UploadChecks, StopRulesOfAnUpload) {
    UploadList list;
    BitstreamEntry e{};
    catalogue::SetText(e.fileName, "a.bin");
    e.fileSize = 94;
    list.AppendFromListFile(e);  // needs 100 bytes
    struct Case {
        std::uint32_t free, limit;
        std::size_t loaded;
        bool starts;
    } cases[] = {
        {0, 0, 0, false},   // the unit reports no free memory
        {100, 0, 0, true},  // exactly enough
        {99, 0, 0, false}, {1000, 4, 3, true}, {1000, 4, 4, false},  // 4 on the unit + 1 queued > 4
    };
    for (const Case& c : cases) {
        list.freeBytes = c.free;
        list.streamLimit = c.limit;
        EXPECT_EQ(UploadMayStart(list, c.loaded), c.starts)
            << c.free << " " << c.limit << " " << c.loaded;
    }
    list.Clear();
    list.freeBytes = 1000;
    EXPECT_FALSE(UploadMayStart(list, 0));  // nothing queued
}

}  // namespace
}  // namespace zr415::uploadlist
