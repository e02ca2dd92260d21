#include "platform/events/ResumableWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <exception>
#include <utility>

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// As much as the program's own thread has; pages are only taken as used.
constexpr size_t kStackBytes = size_t(8) << 20;

class OwnStack {
public:
    explicit OwnStack(const std::function<void()>& work) : m_work(work) {}
    ~OwnStack()
    {
        if (m_memory != MAP_FAILED) munmap(m_memory, m_bytes);
    }
    OwnStack(const OwnStack&) = delete;
    OwnStack& operator=(const OwnStack&) = delete;

    // False when no stack could be had: the caller runs the work itself.
    bool Make()
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        m_bytes = kStackBytes + page;
        m_memory = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                        -1, 0);
        if (m_memory == MAP_FAILED) return false;
        // A guard page below: an overflow stops the program instead of
        // writing over other memory.
        if (mprotect(m_memory, page, PROT_NONE) != 0) return false;
        if (getcontext(&m_own) != 0) return false;
        m_own.uc_stack.ss_sp = m_memory;
        m_own.uc_stack.ss_size = m_bytes;
        m_own.uc_link = nullptr;
        makecontext(&m_own, &OwnStack::Entry, 0);
        return true;
    }

    // Runs the work until its next turn or its end.
    void Resume()
    {
        if (m_running || m_done) return;
        m_running = true;
        m_levelAtResume = QThread::currentThread()->loopLevel();
        OwnStack* outer = std::exchange(Current(), this);
        if (!m_started) {
            m_started = true;
            Starting() = this;
        }
        swapcontext(&m_caller, &m_own);
        Current() = outer;
        m_running = false;
    }

    // On the work's stack: back to whoever resumed it.
    bool TryYield()
    {
        // An event loop the work opened itself is still running on its stack.
        if (QThread::currentThread()->loopLevel() != m_levelAtResume) return false;
        swapcontext(&m_own, &m_caller);
        return true;
    }

    bool Done() const { return m_done; }
    void RethrowFailure() const
    {
        if (m_failure) std::rethrow_exception(m_failure);
    }

    // The work running now, innermost.
    static OwnStack*& Current()
    {
        static OwnStack* current = nullptr;
        return current;
    }

private:
    static OwnStack*& Starting()
    {
        static OwnStack* starting = nullptr;
        return starting;
    }

    static void Entry()
    {
        OwnStack* self = std::exchange(Starting(), nullptr);
        try {
            self->m_work();
        } catch (...) {
            self->m_failure = std::current_exception();
        }
        self->m_done = true;
        // Never comes back: the stack is let go once the caller has it.
        setcontext(&self->m_caller);
    }

    const std::function<void()>& m_work;
    void* m_memory = MAP_FAILED;
    size_t m_bytes = 0;
    ucontext_t m_own{};
    ucontext_t m_caller{};
    int m_levelAtResume = 0;
    bool m_started = false;
    bool m_running = false;
    bool m_done = false;
    std::exception_ptr m_failure;
};

bool OnTheProgramThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void RunResumable(const std::function<void()>& work)
{
    if (!OnTheProgramThread() || OwnStack::Current()) {
        work();
        return;
    }
    OwnStack stack(work);
    if (!stack.Make()) {
        work();
        return;
    }
    // Up to its first turn as a plain call would run it.
    stack.Resume();
    if (!stack.Done()) {
        QEventLoop wait;
        QTimer resume;
        resume.setInterval(0);
        QObject::connect(&resume, &QTimer::timeout, &wait, [&] {
            stack.Resume();
            if (!stack.Done()) return;
            resume.stop();
            wait.quit();
        });
        resume.start();
        wait.exec();
        // The program was told to quit meanwhile, which ends every loop:
        // the work still ends before the caller goes on.
        while (!stack.Done()) {
            QCoreApplication::processEvents();
            stack.Resume();
        }
    }
    stack.RethrowFailure();
}

void ServeEventsFromWork()
{
    if (OwnStack* work = OwnStack::Current(); work && work->TryYield()) return;
    QCoreApplication::processEvents();
}
