/*
 * UserData is a single shared instance whose setModel replaces all eight fields from a reply, each
 * kept as text.
 */
#include <gtest/gtest.h>

#include "net/UserData.h"

TEST(UserData, EveryReplyReplacesAllEightFields) {
    UserData& data = UserData::sharedInstance();
    EXPECT_EQ(&data, &UserData::sharedInstance());

    data.setModel(Json::parse(R"({"result":200,"token":"t1","extension":"1000","password":"sip",
        "serverip":"127.0.0.2","serverport":5060,"enterpriseid":"10001","enterprisename":"柯朗科技"})"));
    EXPECT_EQ(data.result(), "200");
    EXPECT_EQ(data.token(), "t1");
    EXPECT_EQ(data.extension(), "1000");
    EXPECT_EQ(data.password(), "sip");
    EXPECT_EQ(data.serverip(), "127.0.0.2");
    EXPECT_EQ(data.serverport(), "5060") << "a number is kept as its text";
    EXPECT_EQ(data.enterpriseid(), "10001");
    EXPECT_EQ(data.enterprisename(), "柯朗科技");

    // Absent keys and null values alike leave their fields empty, rather than keeping the values
    // of the earlier reply.
    data.setModel(Json::parse(R"({"token":"t2","serverip":null})"));
    EXPECT_EQ(data.token(), "t2");
    EXPECT_EQ(data.result(), "") << "a key absent from the reply empties its field";
    EXPECT_EQ(data.extension(), "");
    EXPECT_EQ(data.serverip(), "");
    EXPECT_EQ(data.enterprisename(), "");

    // A reply that is not an object empties every field.
    data.setModel(Json::array());
    EXPECT_EQ(data.token(), "");
}
