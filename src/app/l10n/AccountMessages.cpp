// The interface strings of signing in.
// Placeholders ("@count", "@day", ...) are replaced by name, so the two languages may place them in
// different orders.

#include "l10n/MessageTables.h"

// Hands out the sign-in rows as a view of a table built once, which AppMessages::rows() copies
// into the full list. A key has to be unique across the areas' tables, because AppMessages::keys()
// inserts the rows into a hash, where a later row with the same key replaces the earlier text. A
// name after "@" must match the parameter the caller passes: with status given as 503, "Login
// failed (@status)." reads "Login failed (503).", while a name that no parameter fits stays in the
// text as written.
std::span<const AppMessages::Row> accountMessages()
{
    // A null pointer, so it differs from an empty string: keys() puts the English text in its
    // place for Amharic, whereas "" would count as a translation and show nothing. "signin_email"
    // therefore reads "Email" in both languages, and "signin_sign_in" has its own Amharic text.
    constexpr auto english = AppMessages::englishByDesign;
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        {"signin_this_run_only", "You are signed in for this session only: this computer could not keep your sign-in, so you will need to sign in again next time.",
         "የገቡት ለዚህ ክፍለ ጊዜ ብቻ ነው፤ ይህ ኮምፒውተር መግባትዎን ማስቀመጥ ስላልቻለ በሚቀጥለው ጊዜ እንደገና መግባት ያስፈልግዎታል።"},
        {"signin_create_heading", "Create your Bible account", english},
        {"signin_welcome_back", "Welcome back", english},
        {"signin_email", "Email", english},
        {"signin_password", "Password", english},
        {"signin_password_rule", "Use at least 8 characters.", english},
        {"signin_show_password", "Show password", english},
        {"signin_hide_password", "Hide password", english},
        {"signin_confirm_password", "Confirm password", english},
        {"signin_create_account", "Create account", english},
        {"signin_sign_in", "Sign in", "ይግቡ"},
        {"signin_or", "or", english},
        {"signin_google", "Continue with Google", english},
        {"signin_have_account", "Already have an account? Sign in", english},
        {"signin_new_here", "New here? Create an account", english},
        {"signin_enter_email", "Enter your email address.", english},
        {"signin_enter_password", "Enter your password.", english},
        {"signin_confirm_your_password", "Confirm your password.", english},
        {"signin_passwords_differ", "Passwords do not match.", english},
        {"signin_could_not_connect", "Could not connect. Please try again.", english},
        {"signin_unreachable", "Could not reach the sync server.", english},
        {"signin_unexpected_response", "The account server returned an unexpected response (HTTP @status). Please try again. If this continues, contact Mereshin support and include this error code.", english},
        {"signin_login_failed", "Login failed (@status).", english},
        {"signin_reset_failed", "Could not send password reset email.", english},
        {"signin_google_incomplete", "Could not complete Google sign-in. Check your connection and try again.", english},
        {"signin_google_not_started", "Could not start Google sign-in.", english},
        {"signin_google_invalid_response", "Invalid Google sign-in response.", english},
        {"signin_no_browser", "Could not open your browser.", english},
        {"signin_google_timed_out", "Google sign-in timed out. Try again.", english},
        {"signin_google_failed", "Google sign-in failed.", english},
        {"signin_google_expired", "Google sign-in expired. Try again.", english},
        {"signin_insecure_address", "The account server address is not secure (https), so nothing was sent.", english},
        {"signin_certificate_refused", "The account server's certificate could not be verified, so nothing was sent.", english},
    };
    // The span takes its length from the array and owns no rows, so the table must stay static; a
    // local array would be gone once the caller reads it.
    return table;
}
