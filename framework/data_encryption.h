#pragma once
// AES in ECB mode with PKCS#7 padding, Base64 text: how the archive keeps values unreadable
// in the key-value store.
#include <stdexcept>
#include <string>
#include <string_view>

// A key of the wrong length, a built-in key that is not set, a text that is not Base64 or does
// not decrypt with the key.
class EncryptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DataEncryption {
  public:
    // The built-in key: the 32-character setting "archive_key" (GORVATH_ARCHIVE_KEY).
    // Throws EncryptionError when it is missing or not 32 ASCII characters.
    static std::string key();

    static std::string Encrypt(std::string_view content);
    static std::string Decipher(std::string_view content);
    // `k` must be 16, 24 or 32 bytes (AES-128, -192, -256).
    static std::string Encrypt(std::string_view content, std::string_view k);
    static std::string Decipher(std::string_view content, std::string_view k);

    static std::string ToBase64(std::string_view bytes);
    // Throws EncryptionError for anything but padded standard Base64 (whitespace is ignored).
    static std::string FromBase64(std::string_view text);
};
