#include "platform/rtl/SecretNames.h"

#include <gtest/gtest.h>

// One rule for the query log and the SOAP dumps: the names of either list, in any case and spelling of the
// Turkish letters, inside longer names too.
TEST(SecretNames, BothListsInAnyCaseWithTurkishLettersFolded) {
    struct Case {
        const char* name;
        bool secret;
    };
    const Case cases[] = {
        {"SIFRE", true},
        {"Sifre", true},
        {"şifre", true},
        {"ŞİFRE", true},
        {"KULLANICI_ŞIFRESI", true},
        {"Parola", true},
        {"YeniParola", true},
        {"password", true},
        {"DB_PASSWORD", true},
        {"clientSecret", true},
        {"API_KEY", true},
        {"apiKey", true},
        {"SESSION_ID", true},
        {"sesion_id", true},
        {"SessionId", true},
        {"accessToken", true},
        {"Ticket", true},
        {"KULLANICI", false},
        {"AD", false},
        {"SIF", false},
        {"PAROL", false},
        {"session", false},
        {"", false},
        {"USER_NAME", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtl::IsSecretName(QString::fromUtf8(c.name)), c.secret) << c.name;
}
