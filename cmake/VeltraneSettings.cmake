# Fixed settings of the build. Each address may be overridden at run time by an environment
# variable of the same name (tests and local trial point them at the local server).
set(VELTRANE_ACCOUNT_SERVER_BASE "https://sync.veltrane.app" CACHE STRING
    "Scheme and host of the account server (sync script, assistant endpoint, update feed)")
set(VELTRANE_RELEASE_ASSET_BASE "https://files.veltrane.app/veltrane/bible-data" CACHE STRING
    "Scheme, host and repository path of the release-asset file host")
set(VELTRANE_OUTSIDE_AUDIO_BASE "https://audio.veltrane.app" CACHE STRING
    "Scheme and host of the outside audio-Bible service")
set(VELTRANE_ARCHIVE_SEARCH_BASE "https://archive.org" CACHE STRING
    "Scheme and host of the public archive used as the fallback link of a commentary source")
set(VELTRANE_STORE_PAGE_URL "" CACHE STRING
    "Address of the application's store page, given after texts that invite others to the app (empty: none)")
# The support sheet's settings: each empty by default (the sheet leaves out what has no value).
set(VELTRANE_STORE_LISTING_URL "" CACHE STRING "Address of the application's store listing (shared with others; the rating prompt's fallback)")
set(VELTRANE_SUPPORT_TELEBIRR "" CACHE STRING "Telebirr number of the support sheet")
set(VELTRANE_SUPPORT_BANK_ACCOUNT "" CACHE STRING "Bank account number of the support sheet")
set(VELTRANE_SUPPORT_ACCOUNT_HOLDER "" CACHE STRING "Account holder named under the support sheet's local giving cards")
set(VELTRANE_SUPPORT_BUY_ME_A_COFFEE_URL "" CACHE STRING "Buy Me a Coffee address of the support sheet")
set(VELTRANE_SUPPORT_PAYPAL_URL "" CACHE STRING "PayPal address of the support sheet")
set(VELTRANE_SUPPORT_TELEGRAM_BOT "" CACHE STRING "Telegram bot name of the support sheet")
set(VELTRANE_SUPPORT_EMAIL "" CACHE STRING "Support e-mail address (the support sheet's feedback)")
set(VELTRANE_APP_TOKEN "veltrane-bible-guide-v1" CACHE STRING
    "Application token sent to the assistant endpoint (never logged)")
# The endpoint refuses requests without a token: a cache made when the setting had no value gets it.
if(VELTRANE_APP_TOKEN STREQUAL "")
  set_property(CACHE VELTRANE_APP_TOKEN PROPERTY VALUE "veltrane-bible-guide-v1")
endif()

# Where the data step finds the Amharic text and the commentary file.
set(_default_shared_data "${CMAKE_SOURCE_DIR}/../shared/data")
if(DEFINED ENV{VELTRANE_SHARED_DATA})
  set(_default_shared_data "$ENV{VELTRANE_SHARED_DATA}")
endif()
set(VELTRANE_SHARED_DATA "${_default_shared_data}" CACHE PATH
    "Folder holding amh.json.gz and early_fathers_commentaries_json.json.gz")
