/*
 * Reads the validity dates of a PEM certificate with OpenSSL and turns them into a refusal, a
 * warning or an end date in text.
 */
#include "srv/Certificate.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

namespace srv {

namespace {

bool ToUnix(const ASN1_TIME* t, int64_t& out) {
    std::tm tm{};
    // ASN1_TIME_to_tm takes a null time to mean the current time, so null is refused first. timegm
    // reads the fields as UTC whatever the local zone.
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return false;
    out = static_cast<int64_t>(timegm(&tm));
    return true;
}

std::string Day(int64_t unix) {
    std::time_t t = static_cast<std::time_t>(unix);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
    return buf;
}

struct CertificateDates {
    bool read = false;      // the first certificate of the file was read
    int64_t notBefore = 0;  // Unix seconds
    int64_t notAfter = 0;
};

CertificateDates ReadCertificateDates(const std::string& certFile) {
    CertificateDates d;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(certFile.c_str(), "r"), BIO_free);
    if (!bio) return d;
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
    if (!cert) return d;
    // Both dates must convert, or the file counts as unread. The get0 pointers belong to cert and
    // are not freed here.
    d.read = ToUnix(X509_get0_notBefore(cert.get()), d.notBefore) && ToUnix(X509_get0_notAfter(cert.get()), d.notAfter);
    return d;
}

}  // namespace

std::string CheckCertificateDates(const std::string& certFile, int64_t now, std::string* warning, std::string* until) {
    CertificateDates d = ReadCertificateDates(certFile);
    if (!d.read) return "cannot read the TLS certificate's dates from " + certFile;
    if (now < d.notBefore) return "the TLS certificate " + certFile + " is not valid before " + Day(d.notBefore);
    if (now >= d.notAfter) return "the TLS certificate " + certFile + " expired on " + Day(d.notAfter);
    if (until) *until = Day(d.notAfter);
    // Positive here, as an ended certificate has returned above. Days are rounded down: 2,591,999
    // seconds left gives "in 29 days", less than a day "in 0 days", and exactly 2,592,000 no
    // warning.
    int64_t left = d.notAfter - now;
    if (warning && left < int64_t{kCertificateWarnDays} * 86400)
        *warning = "the TLS certificate " + certFile + " expires on " + Day(d.notAfter) + ", in " +
                   std::to_string(left / 86400) + " days";
    return "";
}

}  // namespace srv
