// The baseline engine asks its message boxes from its worker thread; they are shown on Qt's thread.
#include "baseline-engine/util/msgbox.h"
#include "platform/mfc/Prompter.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace engineboxes_test {

// Asks a question box on a std::thread while the test's own thread pumps Qt events, then compares
// the thread the prompt ran on and the answer the worker got back. The prompter installed by the
// scope answers in place of a user, noting thread and caption on each call. Its vectors have no
// lock; the test reads them after the join, when the worker can't add to them.
class ThreadRecordingPrompter : public CPrompter {
public:
    int Prompt(const CPrompt& prompt) override
    {
        threads.push_back(QThread::currentThread());
        captions.push_back(prompt.caption.GetString());
        return IDYES;
    }
    std::vector<QThread*> threads;
    std::vector<std::string> captions;
};

TEST(EngineBoxes, AWorkerThreadsBoxIsShownOnTheGuiThread)
{
    ThreadRecordingPrompter prompter;
    CPrompterScope scope(prompter);
    std::atomic<int> answer{-100};
    std::atomic<bool> done{false};
    QThread* workerThread = nullptr;
    std::thread worker([&] {
        workerThread = QThread::currentThread();
        answer = question_box("Continue the run?", nullptr, 0);
        done = true;
    });
    QElapsedTimer clock;
    // The pumping has to come before the join: a join here would block the very thread that shows
    // the worker's box.
    clock.start();
    while (!done && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(answer.load(), IDYES);
    ASSERT_EQ(prompter.threads.size(), 1u);
    EXPECT_EQ(prompter.threads[0], QCoreApplication::instance()->thread());
    EXPECT_NE(prompter.threads[0], workerThread);
    EXPECT_EQ(prompter.captions[0], "Note");
    // From the GUI thread itself the box runs in place.
    EXPECT_EQ(note_box("in place"), IDYES);
    EXPECT_EQ(prompter.threads.size(), 2u);
}

} // namespace engineboxes_test
