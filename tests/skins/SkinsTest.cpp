/*
 * Tests applySkin and the kit's entry SkinH_AttachRes: writing the hidden skin library into the
 * run directory, replacing whatever else holds its name, handing the kit each stored skin's bytes,
 * refusing bytes it cannot read without touching the look, turning colours by hue, saturation and
 * brightness, and leaving fonts and password masking as they were. The fixture records the
 * application's style, palette and style sheet after the base setup and puts them back in
 * TearDown, which also resets the attach hook with an empty function. observeHandovers installs a
 * hook through setSkinAttachCall that records every call in handovers and then either forwards it
 * to the real entry or returns 0.
 */
#include "SowfarmTest.h"

#include "platform/Files.h"
#include "shell/Skins.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

// Declared with C linkage so the tests can call the kit's entry with bytes, counts and adjustments
// they choose, instead of the ones applySkin chooses.
extern "C" int SkinH_AttachRes(const unsigned char* bytes, int count, const char* password, int hue, int saturation,
                               int brightness);

namespace {
// What one hand-over to the kit carried.
struct Handover
{
    // Whether the hook got a non-null entry it could forward to.
    bool hadEntry = false;
    std::optional<QByteArray> bytes; // nothing for a null pointer
    // The -1 defaults mark a field that no call has filled; the hook sets every field on each
    // call.
    int count = -1;
    bool nullPassword = false;
    int hue = -1, saturation = -1, brightness = -1;
};

// The kit given bytes in a buffer of exactly count bytes, so that a read past it is caught by the
// address sanitizer.
int attachExactly(const QByteArray& bytes, int count)
{
    // Copies only count bytes, clamped to between 0 and the array's size. A count of -5 gives an
    // empty buffer, and a count of 4 on a 4-byte skin copies all 4.
    std::vector<unsigned char> buffer(bytes.begin(), bytes.begin() + std::clamp<qsizetype>(count, 0, bytes.size()));
    // An empty buffer is passed as a null pointer with the original count. So the "no bytes" and
    // "negative count" cases reach the kit as null with 0 and with -5.
    return SkinH_AttachRes(buffer.empty() ? nullptr : buffer.data(), count, nullptr, 0, 0, 0);
}
} // namespace

// Every test here may change the application's look; each one starts from and returns to the
// desktop's.
class SkinsTest : public SowfarmTest
{
protected:
    // The look is captured after the base setup, so TearDown returns to the state that setup left.
    void SetUp() override
    {
        SowfarmTest::SetUp();
        m_styleName = QApplication::style()->name();
        m_palette = QApplication::palette();
        m_styleSheet = qApp->styleSheet();
    }
    // The hook is cleared first, so nothing after the test writes into handovers. The palette is
    // set after the style, so the style's standard palette cannot overwrite the recorded one.
    void TearDown() override
    {
        setSkinAttachCall({});
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setStyle(m_styleName);
        QApplication::setPalette(m_palette);
        SowfarmTest::TearDown();
    }

    // Sees what applySkin hands the kit; the kit is called only when pass is set.
    void observeHandovers(bool pass)
    {
        // pass is captured by value, so each installed hook keeps the choice it was made with.
        setSkinAttachCall([this, pass](SkinAttachEntry entry, const unsigned char* bytes, int count,
                                       const char* password, int hue, int saturation, int brightness) {
            Handover seen;
            seen.hadEntry = entry != nullptr;
            // A null pointer leaves bytes as an empty optional, while count is still recorded as
            // passed.
            if (bytes)
                seen.bytes = QByteArray(reinterpret_cast<const char*>(bytes), count);
            seen.count = count;
            seen.nullPassword = password == nullptr;
            seen.hue = hue;
            seen.saturation = saturation;
            seen.brightness = brightness;
            handovers.push_back(seen);
            // With pass false the kit never runs and the hook returns 0, so applySkin sees a
            // failed attach.
            return pass ? entry(bytes, count, password, hue, saturation, brightness) : 0;
        });
    }

    // A change in any of the three recorded parts counts as a changed look.
    bool lookUnchanged() const
    {
        return QApplication::palette() == m_palette && qApp->styleSheet() == m_styleSheet &&
               QApplication::style()->name() == m_styleName;
    }
    QPalette desktopPalette() const { return m_palette; }

    // Filled in call order. Tests clear it, or count its entries after each applySkin.
    std::vector<Handover> handovers;

private:
    QString m_styleName;
    QPalette m_palette;
    QString m_styleSheet;
};

TEST_F(SkinsTest, FirstStartWritesTheHiddenLibraryAndLaterStartsLeaveItUntouched)
{
    const QString path = skinLibraryPath();
    // The library must be absent here, so that the first applySkin is a first start.
    ASSERT_FALSE(fileExists(path));
    applySkin(3);

    ASSERT_TRUE(fileExists(path));
    // The library sits directly in the run directory, compared by absolute path.
    EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QFileInfo(runDir()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith('.'));
    EXPECT_TRUE(QFileInfo(path).isHidden());
    EXPECT_EQ(readWholeFile(path), skinLibraryImage());
    // Owner read and write only.
    EXPECT_EQ(fileMode(path), 0600);
    // Keeps an empty image from making the equality checks pass trivially.
    EXPECT_GT(skinLibraryImage().size(), 1000);

    // A later start finds it and neither writes nor touches it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Backdating the file by 30 days means any write would move its time to now, which the check
    // below catches.
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
    ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    file.close();
    observeHandovers(true);
    applySkin(3);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), longAgo.toSecsSinceEpoch());
    EXPECT_EQ(readWholeFile(path), skinLibraryImage());
    // Even with the file already present, exactly one call reaches the kit, and it carries an
    // entry.
    ASSERT_EQ(handovers.size(), 1u);
    EXPECT_TRUE(handovers[0].hadEntry);
}

TEST_F(SkinsTest, SkinnedWindowsNoLongerLookLikeTheDesktop)
{
    applySkin(3);
    QWidget window;
    // The widget is made after applySkin, so its palette is the skinned application palette.
    const QPalette skinned = window.palette();
    EXPECT_NE(skinned.color(QPalette::Window), desktopPalette().color(QPalette::Window));
    EXPECT_NE(skinned.color(QPalette::Highlight), desktopPalette().color(QPalette::Highlight));
    // Skin 3 as it is: its own window colour, unturned.
    EXPECT_EQ(skinned.color(QPalette::Window), QColor(0xED, 0xF2, 0xE8));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

TEST_F(SkinsTest, ApplySkinHandsTheKitExactlyTheStoredBytesOfTheSkin)
{
    // With pass false the kit never runs, so only what applySkin hands over is checked.
    observeHandovers(false);
    applySkin(3);
    ASSERT_EQ(handovers.size(), 1u);
    const Handover& seen = handovers[0];
    EXPECT_TRUE(seen.hadEntry);
    ASSERT_TRUE(seen.bytes.has_value());
    EXPECT_EQ(*seen.bytes, skinBytes(3));
    // The count equals the stored size, so the kit is told the skin's exact length.
    EXPECT_EQ(seen.count, skinBytes(3).size());
    EXPECT_TRUE(seen.nullPassword);
    // Zero for all three adjustments leaves the skin's colours unturned, as the adjustment test
    // shows for the highlight.
    EXPECT_EQ(seen.hue, 0);
    EXPECT_EQ(seen.saturation, 0);
    EXPECT_EQ(seen.brightness, 0);

    // Stored unchanged from the skin's file in the tree.
    QFile source(QStringLiteral(SOWFARM_SKINS_DIR "/03-farm-green.skin"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(*seen.bytes, source.readAll());
}

TEST_F(SkinsTest, SkinNumbersOutsideTheTableHandTheKitNoBytesAndLeaveTheLook)
{
    observeHandovers(true);
    // Each of these numbers still causes one call, with a null pointer and count 0. Because pass
    // is true, the real kit runs on nothing and must leave the look.
    for (int number : {0, -1, 34, 1000})
        applySkin(number);
    ASSERT_EQ(handovers.size(), 4u);
    for (const Handover& seen : handovers) {
        EXPECT_FALSE(seen.bytes.has_value());
        EXPECT_EQ(seen.count, 0);
    }
    EXPECT_TRUE(lookUnchanged());
}

TEST_F(SkinsTest, AnyOtherFileOfTheLibrarysNameIsReplacedByTheProgramsOwnAndTheWindowsAreSkinned)
{
    const QByteArray image = skinLibraryImage();
    QByteArray extended = image;
    extended.append('\0');
    // Another build of the kit: as long as ours, differing inside.
    QByteArray otherBuild = image;
    // Flips 64 bytes from the middle by XOR with 0x5A and keeps the size, so only the content
    // tells it from the program's image. For a 2000-byte image, bytes 1000 to 1063 change.
    for (qsizetype i = image.size() / 2; i < image.size() / 2 + 64; ++i)
        otherBuild[i] = char(otherBuild[i] ^ 0x5A);
    const struct
    {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"another build", otherBuild},
        {"empty", QByteArray()},
        {"text", QByteArrayLiteral("not a library")},
        {"cut short", image.left(image.size() / 2)},
        {"one byte more", extended},
    };
    const QString path = skinLibraryPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handovers.clear();
        // The palette is reset every round, so the window colour checked below proves that this
        // round's applySkin skinned.
        QApplication::setPalette(desktopPalette());
        ASSERT_TRUE(writeWholeFile(path, c.content));
        // Loose permissions, including write for others, so the 0600 check after applySkin shows
        // that the replacement sets its own mode.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther | QFile::WriteOther));
        observeHandovers(true);
        applySkin(3);
        EXPECT_EQ(readWholeFile(path), image);
        EXPECT_EQ(fileMode(path), 0600);
        ASSERT_EQ(handovers.size(), 1u);
        EXPECT_TRUE(handovers[0].hadEntry);
        EXPECT_EQ(QWidget().palette().color(QPalette::Window), QColor(0xED, 0xF2, 0xE8));
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(runDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter("skin").size(), 1);
    }
    // No message box was recorded across any of the five replacements.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SkinsTest, ALinkInPlaceOfTheLibraryIsReplacedAndWhatItPointsAtIsLeftAlone)
{
    const QString elsewhere = runDir() + "/someone-elses.so";
    ASSERT_TRUE(writeWholeFile(elsewhere, QByteArrayLiteral("their bytes")));
    // A symbolic link at the library's path, pointing at another file in the run directory.
    ASSERT_TRUE(QFile::link(elsewhere, skinLibraryPath()));
    applySkin(3);
    // applySkin replaces the link itself with a regular file rather than writing through it, so
    // the target keeps its bytes.
    EXPECT_FALSE(QFileInfo(skinLibraryPath()).isSymLink());
    EXPECT_EQ(readWholeFile(skinLibraryPath()), skinLibraryImage());
    EXPECT_EQ(readWholeFile(elsewhere), QByteArrayLiteral("their bytes"));
}

TEST_F(SkinsTest, BytesTheKitCannotReadLeaveTheLookUnchanged)
{
    const QByteArray skin = skinBytes(3);
    QByteArray foreignSignature = skin;
    // Each variant alters one part of a valid skin. These are the first four bytes, the first six,
    // one colour digit turned to G, and the highlight key swapped for a word of the same length,
    // so every later offset stays put.
    foreignSignature.replace(0, 4, ".SHE");
    QByteArray laterVersion = skin;
    laterVersion.replace(0, 6, "SFSK 9");
    QByteArray badColour = skin;
    badColour.replace("#EDF2E8", "#EDF2G8");
    QByteArray missingColour = skin;
    missingColour.replace("highlight ", "hilite    ");
    const struct
    {
        const char* what;
        QByteArray bytes;
        int count;
    } cases[] = {
        {"no bytes", QByteArray(), 0},
        {"negative count", skin, -5},
        {"wrong signature", foreignSignature, int(foreignSignature.size())},
        {"later version", laterVersion, int(laterVersion.size())},
        {"signature only", skin.left(4), 4},
        {"cut in the palette", skin.left(skin.indexOf("[style]")), int(skin.indexOf("[style]"))},
        {"cut before the end mark", skin.left(skin.indexOf("[end]") + 3), int(skin.indexOf("[end]") + 3)},
        {"bad colour", badColour, int(badColour.size())},
        {"missing colour", missingColour, int(missingColour.size())},
        {"random bytes", QByteArray(4096, '\xA7'), 4096},
    };
    // The "cut before the end mark" count stops three bytes into the mark. With [end] at offset
    // 500, the count is 503 and keeps only "[en".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must return 0 and leave the style, palette and style sheet as recorded.
        EXPECT_EQ(attachExactly(c.bytes, c.count), 0);
        EXPECT_TRUE(lookUnchanged());
    }
    // A count of 0 with a real pointer is no skin either.
    EXPECT_EQ(SkinH_AttachRes(reinterpret_cast<const unsigned char*>(skin.constData()), 0, nullptr, 0, 0, 0), 0);
    // The kit reads no further than it is told: a whole skin whose count stops short of its end mark
    // is a skin cut short.
    const int shortCount = int(skin.indexOf("[end]"));
    // With [end] at offset 900, the count 900 ends just before "[", while the buffer still holds
    // the full mark beyond it.
    EXPECT_EQ(SkinH_AttachRes(reinterpret_cast<const unsigned char*>(skin.constData()), shortCount, nullptr, 0, 0, 0),
              0);
    EXPECT_TRUE(lookUnchanged());
}

TEST_F(SkinsTest, EveryCarriedSkinIsReadByTheKitAndLooksItsOwn)
{
    QSet<QString> looks;
    // Skins run from 1 to skinCount inclusive; 0 and skinCount + 1 give empty bytes.
    for (int n = 1; n <= skinCount; ++n) {
        SCOPED_TRACE(n);
        const QByteArray bytes = skinBytes(n);
        // Every carried skin starts with the SFSK signature.
        ASSERT_TRUE(bytes.startsWith("SFSK"));
        ASSERT_EQ(attachExactly(bytes, int(bytes.size())), 1);
        const QPalette p = QApplication::palette();
        // A look is the window, highlight and button colour names joined. As many looks as skins
        // means no two skins share all three.
        looks.insert(p.color(QPalette::Window).name() + p.color(QPalette::Highlight).name() +
                     p.color(QPalette::Button).name());
    }
    EXPECT_EQ(looks.size(), skinCount);
    EXPECT_TRUE(skinBytes(0).isEmpty());
    EXPECT_TRUE(skinBytes(skinCount + 1).isEmpty());
}

TEST_F(SkinsTest, TheAdjustmentsTurnTheSkinsColours)
{
    const QByteArray skin = skinBytes(3);
    // Each call attaches skin 3's full bytes with new adjustments, expects success, and returns
    // the application palette that results.
    const auto attach = [&](int hue, int saturation, int brightness) {
        EXPECT_EQ(SkinH_AttachRes(reinterpret_cast<const unsigned char*>(skin.constData()), int(skin.size()), nullptr,
                                  hue, saturation, brightness),
                  1);
        return QApplication::palette();
    };
    const QColor highlight = attach(0, 0, 0).color(QPalette::Highlight);
    EXPECT_EQ(highlight, QColor(0x4C, 0x8B, 0x3A));

    const QColor opposite = attach(180, 0, 0).color(QPalette::Highlight);
    // A hue of 180 gives the opposite hue, wrapping at 360: a highlight hue of 200 becomes 20.
    EXPECT_EQ(opposite.hslHue(), (highlight.hslHue() + 180) % 360);
    // Lightness may differ by 1 from rounding in the colour conversion.
    EXPECT_NEAR(opposite.lightness(), highlight.lightness(), 1);

    // At the extremes, saturation -100 leaves no saturation, brightness 100 gives white and
    // brightness -100 gives black.
    EXPECT_EQ(attach(0, -100, 0).color(QPalette::Highlight).hslSaturation(), 0);
    EXPECT_EQ(attach(0, 0, 100).color(QPalette::Highlight), QColor(Qt::white));
    EXPECT_EQ(attach(0, 0, -100).color(QPalette::Highlight), QColor(Qt::black));
}

TEST_F(SkinsTest, ControlsKeepTheFontTheirWindowGivesThem)
{
    applySkin(3);
    // A window in a small font with a tab control whose pages are made before they join it, as the
    // card window makes its vaccine pages.
    QWidget window;
    window.resize(400, 300);
    QFont small = window.font();
    small.setPixelSize(12);
    auto* tabs = new QTabWidget(&window);
    // The tab control gets the small font before the window does, so its page takes the font from
    // the tab control.
    tabs->setFont(small);
    tabs->setGeometry(0, 0, 400, 300);
    // The page is made without a parent and joins the window only through addTab.
    auto* page = new QWidget;
    auto* label = new QLabel(QStringLiteral("（每年三至四次，空怀——怀孕80天内一刀切）"), page);
    tabs->addTab(page, QStringLiteral("伪狂犬"));
    auto* box = new QGroupBox(&window);
    auto* radio = new QRadioButton(QStringLiteral("不打印"), box);
    // The window's font is set after its children exist, so they can only take it by inheritance.
    window.setFont(small);
    window.show();
    processEvents();

    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(radio->font().pixelSize(), 12);
    // fontInfo checks the font resolved for drawing, not only the font requested.
    EXPECT_EQ(label->fontInfo().pixelSize(), 12);

    // A later font of the window still reaches them; a control's own font stays its own.
    auto* own = new QLabel(QStringLiteral("母猪管理卡"), box);
    QFont title = own->font();
    title.setPixelSize(22);
    own->setFont(title);
    own->show();
    QFont larger = small;
    larger.setPixelSize(14);
    // Going to 14 reaches the radio, which has no font of its own. It does not reach the label
    // under the tab control's explicit 12, nor the label with its own 22.
    window.setFont(larger);
    processEvents();
    EXPECT_EQ(radio->font().pixelSize(), 14);
    EXPECT_EQ(label->font().pixelSize(), 12); // the tab control's own font
    EXPECT_EQ(own->font().pixelSize(), 22);
}

TEST_F(SkinsTest, PasswordBoxesStillMaskWithStars)
{
    // One box made before the skin, as the sign-in window's, and one after, as the password window's.
    QWidget window;
    auto* before = new QLineEdit(&window);
    // Made before applySkin, so the skin must not undo masking that already exists.
    makePasswordInput(before);
    applySkin(3);
    auto* after = new QLineEdit(&window);
    makePasswordInput(after);
    after->move(0, 30);
    before->setText("abc");
    after->setText("abc");
    window.show();
    processEvents();
    // Three typed characters show as three stars in both boxes.
    EXPECT_EQ(before->displayText(), "***");
    EXPECT_EQ(after->displayText(), "***");
}

TEST_F(SkinsTest, TheKitRunsFromTheProgramsOwnBytesWhateverTheRunDirectoryHolds)
{
    // Something of the library's name that cannot be replaced (a folder) is never what runs: the
    // windows are skinned by the carried kit, the user sees no box, and stderr says why it stays.
    ASSERT_TRUE(QDir(runDir()).mkpath(QFileInfo(skinLibraryPath()).fileName()));
    observeHandovers(true);
    ::testing::internal::CaptureStderr();
    applySkin(3);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // A folder at the library's path cannot be replaced by a file, so it remains.
    EXPECT_TRUE(QFileInfo(skinLibraryPath()).isDir());
    // The reason is written to stderr instead of being shown in a message box.
    EXPECT_NE(said.find("cannot write the skin library"), std::string::npos) << said;
    ASSERT_EQ(handovers.size(), 1u);
    EXPECT_TRUE(handovers[0].hadEntry);
    // The look still changes, so the kit ran even though no library file could be written.
    EXPECT_FALSE(lookUnchanged());

    // A run directory that is not there at all: the same.
    qputenv("SOWFARM_RUN_DIR", (runDir() + "/missing").toLocal8Bit());
    ::testing::internal::CaptureStderr();
    // The run directory now points through SOWFARM_RUN_DIR at a path that does not exist.
    applySkin(3);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
    // No library file is created.
    EXPECT_FALSE(fileExists(skinLibraryPath()));
    // The count continues from the first part, so 2 means one more call reached the kit.
    EXPECT_EQ(handovers.size(), 2u);
    EXPECT_TRUE(boxes.isEmpty());
    qputenv("SOWFARM_RUN_DIR", runDir().toLocal8Bit());
}
