#pragma once
// Unpredictable texts from the system's random source: the first-start password and the pages'
// script nonces.
#include <cstddef>
#include <string>

namespace zelvan::studio::remote {

// `length` letters and digits, each of the 62 equally likely.
std::string random_password(std::size_t length);

// 128 random bits as unpadded base64, for a content security policy's nonce.
std::string random_nonce();

}  // namespace zelvan::studio::remote
