// The application's message loop: Terminate ends Run, whatever windows are still up.
#include "framework/Forms.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Application, TerminateEndsRunWhileOtherWindowsAreShown)
{
    if (!Application) {
        new TApplication;
        Application->Initialize();
    }
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(0, 0, 200, 120);
    // A second window that stays up: a notification, a tool window, a form closed by hiding.
    auto* other = new TForm(Application);
    other->SetBounds(220, 0, 200, 120);
    other->Show();

    QTimer::singleShot(50, [] { Application->Terminate(); });
    // Should Run not return by itself, this ends the loop and the test fails below.
    bool forced = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        forced = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(3000);
    Application->Run();
    EXPECT_FALSE(forced) << "Terminate did not end the message loop";
    EXPECT_TRUE(Application->Terminated());
}

}  // namespace
