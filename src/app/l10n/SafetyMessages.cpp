// The interface strings of the safeguards around outside data: a registration the server finishes by
// mail.

#include "l10n/MessageTables.h"

std::span<const AppMessages::Row> safetyMessages()
{
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        {"account_confirmation_sent", "Check your email: open the link we sent to finish creating your account, then sign in.",
         "ኢሜይልዎን ይመልከቱ፦ መለያዎን ለመፍጠር የላክንልዎትን ሊንክ ይክፈቱ፤ ከዚያ ይግቡ።"},
    };
    return table;
}
