/*
 * Runs every test on Qt's offscreen platform with one 800 x 600 screen, described in a temporary
 * configuration file that lives until the tests end.
 */
#include "ui/AppSetup.h"

#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The offscreen platform's one screen, 800 x 600, as its configuration file describes it.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                      "logicalDpi": 96, "logicalBpp": 32, "dpr": 1}]})");
    screens.flush();
    // Set before QApplication exists, since the application reads the platform when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    setUpApplicationLook();
    return RUN_ALL_TESTS();
}
