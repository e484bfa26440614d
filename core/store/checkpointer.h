#pragma once

#include <QString>

namespace vireo {

// Copies the write-ahead log of store files back into the files on a thread of its own, so the
// commit that fills the log does not wait for the copy. It opens a file only while it copies
// (never creating one) and does what it can without waiting for readers or the writer.
// Requests for one file coalesce: one copy runs at a time, and one more after it when a commit
// asked again meanwhile.
class Checkpointer {
public:
    // Answers false once the checkpointer has stopped: the caller then copies the log itself.
    static bool request(const QString& path);
    // Waits until every request given so far has been carried out.
    static void waitUntilIdle();
    // Carries out what is asked, then ends the thread; later requests answer false.
    static void stop();
};

} // namespace vireo
