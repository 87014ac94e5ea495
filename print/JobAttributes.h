// The standard job attributes that carry one of the panel's secrets, or the
// job's name, to a printer whose driver is not the kv900's.
#pragma once

namespace print {

// The pass code of a job held at the printer (PWG 5100.11).
inline constexpr char kPassCodeAttribute[] = "job-password";
// The account number the job is charged to (PWG 5100.11).
inline constexpr char kAccountAttribute[] = "job-account-id";
// The user number, or the login name, the job is counted for (PWG 5100.11).
inline constexpr char kAccountingUserAttribute[] = "job-accounting-user-id";
// CUPS's billing information: what the GTK and Qt print dialogs send as
// "Billing info", and CUPS's ipp backend passes on as job-account-id.
inline constexpr char kBillingAttribute[] = "job-billing";

// The document's file name as the client gave it: the job's name, which
// the scheduler hides, when the job is named after its document.
inline constexpr char kDocumentNameAttribute[] = "document-name-supplied";

// Those of them that a scheduler shows in a job's attributes, and so keeps
// from other users only as its policy says: all but the pass code, which
// CUPS answers no one, not even the job's owner.
inline constexpr const char* kShownSecretAttributes[] = {
    kAccountAttribute, kAccountingUserAttribute, kBillingAttribute, kDocumentNameAttribute};

}  // namespace print
