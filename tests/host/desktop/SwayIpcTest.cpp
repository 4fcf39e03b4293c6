/*
 * Checks how a stream of bytes from sway is cut into messages, by feeding partial, joined and
 * foreign bytes and looking at what is taken and what stays in the buffer.
 */
#include <gtest/gtest.h>

#include "host/desktop/SwayIpc.h"

using host::SwayIpc;

TEST(SwayIpc, MessagesAreTakenWholeAndOneAtATime) {
    const QByteArray first = SwayIpc::message(0, QByteArrayLiteral("[{\"success\":true}]"));
    const QByteArray second =
        SwayIpc::message(0x80000003, QByteArrayLiteral("{\"change\":\"new\"}"));
    QByteArray buffer = first.left(5);
    quint32 type = 0;
    QByteArray payload;
    EXPECT_FALSE(SwayIpc::takeMessage(buffer, type, payload)) << "not even the header yet";
    buffer = first.left(first.size() - 1);
    EXPECT_FALSE(SwayIpc::takeMessage(buffer, type, payload)) << "the payload is not all there";
    EXPECT_EQ(buffer.size(), first.size() - 1) << "an incomplete message stays for later";

    // Ten bytes of the second message end before its type. Taking the first must leave them in
    // place for the rest to join.
    buffer = first + second.left(10);
    ASSERT_TRUE(SwayIpc::takeMessage(buffer, type, payload));
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(payload, QByteArrayLiteral("[{\"success\":true}]"));
    buffer += second.mid(10);
    ASSERT_TRUE(SwayIpc::takeMessage(buffer, type, payload));
    EXPECT_EQ(type, 0x80000003u);
    EXPECT_EQ(payload, QByteArrayLiteral("{\"change\":\"new\"}"));
    EXPECT_TRUE(buffer.isEmpty());

    // Whatever does not start as sway's messages do is dropped, never waited on.
    buffer = QByteArrayLiteral("HTTP/1.1 200 OK\r\n\r\n");
    EXPECT_FALSE(SwayIpc::takeMessage(buffer, type, payload));
    EXPECT_TRUE(buffer.isEmpty());
    // Bytes 6 to 9 hold the payload length, after the six of the magic. All ones claim about 4 GB,
    // which is dropped at once.
    QByteArray huge = SwayIpc::message(0, {});
    huge[6] = huge[7] = huge[8] = huge[9] = char(0xff);
    EXPECT_FALSE(SwayIpc::takeMessage(huge, type, payload));
    EXPECT_TRUE(huge.isEmpty());
}
