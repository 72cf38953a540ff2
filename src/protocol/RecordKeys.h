// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the identification record's KEY=VALUE lines, of the submission form and of the server's
// reply lines: spelled here once for the program, the command-line tool and the server.
#pragma once

namespace tavrel::protocol {

// Record lines, in the order a record holds them.
namespace RecordKey {
inline constexpr char TemplateVersion[] = "TEMPLATE_VERSION";
inline constexpr char ProgramVersion[] = "TAVREL_VER";
inline constexpr char AnonymousUserId[] = "ANONYMOUS_USER_ID";
inline constexpr char TransactionId[] = "TRANSACTION_ID";
inline constexpr char DriveVendorId[] = "DRIVE_VENDOR_ID";
inline constexpr char DriveProductId[] = "DRIVE_PRODUCT_ID";
inline constexpr char DriveFirmware[] = "DRIVE_FW";
inline constexpr char DriveWritePlusR[] = "DRIVE_WRITE_PLUS_R";
inline constexpr char DriveWritePlusRw[] = "DRIVE_WRITE_PLUS_RW";
inline constexpr char DriveWriteMinusRRw[] = "DRIVE_WRITE_MINUS_R_RW";
inline constexpr char RetrievalMethod[] = "RETRIEVAL_METHOD";
inline constexpr char DiscType[] = "DISC_TYPE";
inline constexpr char ManufacturerId[] = "MANUFACTURER_ID";
inline constexpr char MediaTypeId[] = "MEDIA_TYPE_ID";
inline constexpr char ProductRevision[] = "PRODUCT_REV";
inline constexpr char DiscApplicationCode[] = "DISC_APP_CODE";
inline constexpr char AssumedMinusR2xWrite[] = "ASSUMED_MINUS_R_2X_WRITE";
inline constexpr char DiscRecordingSpeedCount[] = "DISC_REC_SPEED_COUNT";
inline constexpr char DiscRecordingSpeedPrefix[] = "DISC_REC_SPEED_"; // DISC_REC_SPEED_01...
inline constexpr char BlankDiscCapacity[] = "BLANK_DISC_CAPACITY";
inline constexpr char DriveReducedMediaCodeBlock[] = "DRIVE_REDUCED_MEDIA_CODE_BLOCK";
inline constexpr char UniqueDiscId[] = "UNIQUE_DISC_ID";
inline constexpr char ApplicationReducedMediaCodeBlock[] = "APPLICATION_REDUCED_MEDIA_CODE_BLOCK";
inline constexpr char MediaCodeCount[] = "MEDIA_CODE_COUNT";
inline constexpr char MediaCodePrefix[] = "MEDIA_CODE_"; // MEDIA_CODE_01...
inline constexpr char DriveSpeedCount[] = "DRIVE_SPEED_DESC_COUNT";
inline constexpr char DriveSpeedPrefix[] = "DRIVE_SPEED_DESC_"; // DRIVE_SPEED_DESC_01...
inline constexpr char UserRating[] = "USER_RATING";
inline constexpr char ExtraInfoCount[] = "EXTRA_INFO_COUNT";
inline constexpr char ExtraInfo1[] = "EXTRA_INFO_01";
inline constexpr char ExtraInfo2[] = "EXTRA_INFO_02";
} // namespace RecordKey

// Values of USER_RATING.
namespace Rating {
inline constexpr char Good[] = "GOOD_RATING";
inline constexpr char Average[] = "AVERAGE_RATING";
inline constexpr char Bad[] = "BAD_RATING";
inline constexpr char None[] = "NO_RATING";
} // namespace Rating

// The submission form's fields and the Look Up query's.
namespace FormKey {
inline constexpr char DataBlock[] = "DATA_BLOCK";
inline constexpr char Checksum[] = "CHECKSUM";
inline constexpr char Udi[] = "UDI";
} // namespace FormKey

// The server's reply lines.
namespace ReplyKey {
inline constexpr char SubmitStatus[] = "SUBMIT_STATUS";
inline constexpr char CurrentVersion[] = "CURRENTVERSION";
inline constexpr char Error[] = "ERROR";
} // namespace ReplyKey

// Values of SUBMIT_STATUS.
namespace SubmitStatus {
inline constexpr char Pass[] = "PASS";
inline constexpr char Fail[] = "FAIL";
inline constexpr char Reject[] = "REJECT";
} // namespace SubmitStatus

} // namespace tavrel::protocol
