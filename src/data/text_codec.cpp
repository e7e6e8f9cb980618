/*
 * Converts text between UTF-8 and code page 932 through iconv; the two public functions only
 * choose the direction and share one conversion loop, which sets the caller's string only on full
 * success.
 */
#include "data/text_codec.h"

#include <cerrno>
#include <iconv.h>

namespace quorix {

namespace {

bool convert(const char* to, const char* from, const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result;
    result.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    size_t done = 0;
    bool ok = true;
    while (src_left > 0) {
        char* dst = result.data() + done;
        size_t dst_left = result.size() - done;
        const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
        done = result.size() - dst_left;
        if (rc != static_cast<size_t>(-1))
            continue;
        // The output is full, but src and src_left already stand behind what was converted, so the
        // loop goes on from there. The resize can move the buffer, which is why dst is computed
        // anew from done.
        if (errno == E2BIG) {
            result.resize(result.size() * 2);
            continue;
        }
        ok = false; // EILSEQ or EINVAL: a character the other side cannot hold
        break;
    }
    iconv_close(cd);
    if (!ok)
        return false;
    result.resize(done);
    out = std::move(result);
    return true;
}

} // namespace

bool utf8_to_cp932(const std::string& in, std::string& out)
{
    return convert("CP932", "UTF-8", in, out);
}

bool cp932_to_utf8(const std::string& in, std::string& out)
{
    return convert("UTF-8", "CP932", in, out);
}

} // namespace quorix
