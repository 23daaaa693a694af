/*
 * Checks that smsUri puts the recipients after the sms: scheme, joined by commas, and adds ?body=
 * only for a non-empty body. Reserved characters, spaces, newlines and UTF-8 bytes are
 * percent-encoded in both parts, including a comma inside a recipient.
 */
#include <gtest/gtest.h>

#include "platform/Messaging.h"

TEST(SmsUri, RecipientsAndBodyArePercentEncoded) {
    const struct {
        platform::TextMessage message;
        const char* uri;
    } cases[] = {
        {{{"13800138000"}, ""}, "sms:13800138000"},
        {{{"+8613800138000", "10086"}, "hi"}, "sms:+8613800138000,10086?body=hi"},
        {{{"138?body=x&y#z"}, "a&b=c?d#e"}, "sms:138%3Fbody%3Dx%26y%23z?body=a%26b%3Dc%3Fd%23e"},
        {{{"1 2,3"}, "line one\nline two"}, "sms:1%202%2C3?body=line%20one%0Aline%20two"},
        {{{"10086"}, "你好; rm -rf ~"}, "sms:10086?body=%E4%BD%A0%E5%A5%BD%3B%20rm%20-rf%20~"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::smsUri(c.message), c.uri);
}
