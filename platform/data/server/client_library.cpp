// PostgreSQL's client library, loaded when the program first talks to a data
// server, not at every start (os::LoadedLibrary: linked, it brings some twenty
// libraries of its own, a few hundredths of a second of every start on the
// data folder's files). The functions the program calls are defined here with
// libpq-fe.h's declarations and forward to the library's own; where the
// library cannot be loaded, a connection fails and says why, and every other
// call answers as the library does for no connection or no result.
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/loaded_library.h"

namespace {

// A function-local static is built once, on the first call, even when threads race to it, so every
// forwarder below asks the same library object. Nothing is constructed at program start.
const tolve::os::LoadedLibrary& pq() {
  static const tolve::os::LoadedLibrary library("libpq.so.5", "The PostgreSQL client library");
  return library;
}

// What a connection's message says without the library.
const char* loadFailure() {
  // Kept in a static string because callers hold the returned pointer without freeing it. The text
  // is fixed at the first call. The newline is added since libpq's own connection messages end
  // with one.
  static const std::string why = pq().failure() + "\n";
  return why.c_str();
}

}  // namespace

extern "C" {

// ---- Connections ----

PGconn* PQconnectdb(const char* conninfo) { TOLVE_FORWARD(pq(), PQconnectdb, nullptr, conninfo); }
// Null is also libpq's answer when it cannot allocate a connection, so callers need no separate
// case: PQstatus(nullptr) then gives CONNECTION_BAD and PQerrorMessage(nullptr) the load failure.
PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname) {
  TOLVE_FORWARD(pq(), PQconnectdbParams, nullptr, keywords, values, expand_dbname);
}
PGconn* PQconnectStartParams(const char* const* keywords, const char* const* values, int expand_dbname) {
  TOLVE_FORWARD(pq(), PQconnectStartParams, nullptr, keywords, values, expand_dbname);
}
// The failed state ends a caller's polling loop; a reading or writing state would have it wait on
// a socket that PQsocket reports as -1.
PostgresPollingStatusType PQconnectPoll(PGconn* conn) {
  TOLVE_FORWARD(pq(), PQconnectPoll, PGRES_POLLING_FAILED, conn);
}
const char* PQparameterStatus(const PGconn* conn, const char* paramName) {
  TOLVE_FORWARD(pq(), PQparameterStatus, nullptr, conn, paramName);
}
void PQfinish(PGconn* conn) { TOLVE_FORWARD_VOID(pq(), PQfinish, conn); }
ConnStatusType PQstatus(const PGconn* conn) { TOLVE_FORWARD(pq(), PQstatus, CONNECTION_BAD, conn); }
// Unknown, not idle: idle would tell the caller that a working connection stands ready for a new
// transaction.
PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
  TOLVE_FORWARD(pq(), PQtransactionStatus, PQTRANS_UNKNOWN, conn);
}
// The cast only satisfies libpq's non-const signature. The text belongs to the static string in
// loadFailure(), so a caller must neither change nor free it.
char* PQerrorMessage(const PGconn* conn) {
  TOLVE_FORWARD(pq(), PQerrorMessage, const_cast<char*>(loadFailure()), conn);
}
int PQsocket(const PGconn* conn) { TOLVE_FORWARD(pq(), PQsocket, -1, conn); }
int PQbackendPID(const PGconn* conn) { TOLVE_FORWARD(pq(), PQbackendPID, 0, conn); }
// Here 0 means success, so failure has to be -1, unlike the send functions below, where 0 is the
// failure.
int PQsetClientEncoding(PGconn* conn, const char* encoding) {
  TOLVE_FORWARD(pq(), PQsetClientEncoding, -1, conn, encoding);
}
PQnoticeProcessor PQsetNoticeProcessor(PGconn* conn, PQnoticeProcessor proc, void* arg) {
  TOLVE_FORWARD(pq(), PQsetNoticeProcessor, nullptr, conn, proc, arg);
}
PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg) {
  // The caller releases this message with PQfreemem, so it must be a heap copy, never
  // loadFailure()'s own pointer. `errmsg` may be null when the caller wants no text.
  if (!pq().loaded() && errmsg) *errmsg = ::strdup(loadFailure());
  TOLVE_FORWARD(pq(), PQconninfoParse, nullptr, conninfo, errmsg);
}
void PQconninfoFree(PQconninfoOption* connOptions) { TOLVE_FORWARD_VOID(pq(), PQconninfoFree, connOptions); }
// Memory goes back to the allocator it came from: strdup's copy to free(), the library's own
// blocks to the library's PQfreemem.
void PQfreemem(void* ptr) {
  if (!pq().loaded()) return std::free(ptr);  // what PQconninfoParse's stand-in gave
  TOLVE_FORWARD_VOID(pq(), PQfreemem, ptr);
}

// ---- Statements ----

PGresult* PQexec(PGconn* conn, const char* query) { TOLVE_FORWARD(pq(), PQexec, nullptr, conn, query); }
// A null result needs no special handling by callers: PQresultStatus(nullptr) answers
// PGRES_FATAL_ERROR, as for a failed command.
PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat) {
  TOLVE_FORWARD(pq(), PQexecParams, nullptr, conn, command, nParams, paramTypes, paramValues, paramLengths,
                paramFormats, resultFormat);
}
PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
  TOLVE_FORWARD(pq(), PQprepare, nullptr, conn, stmtName, query, nParams, paramTypes);
}
// No parameter types are passed, since PQprepare settled them for the named statement.
PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat) {
  TOLVE_FORWARD(pq(), PQexecPrepared, nullptr, conn, stmtName, nParams, paramValues, paramLengths, paramFormats,
                resultFormat);
}
// The send functions return 1 when the command was dispatched and 0 when not.
int PQsendQuery(PGconn* conn, const char* query) { TOLVE_FORWARD(pq(), PQsendQuery, 0, conn, query); }
int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat) {
  TOLVE_FORWARD(pq(), PQsendQueryParams, 0, conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                resultFormat);
}
int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
  TOLVE_FORWARD(pq(), PQsendPrepare, 0, conn, stmtName, query, nParams, paramTypes);
}
int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat) {
  TOLVE_FORWARD(pq(), PQsendQueryPrepared, 0, conn, stmtName, nParams, paramValues, paramLengths, paramFormats,
                resultFormat);
}
// Null also means that no results are left, so a loop that drains a connection stops at once.
PGresult* PQgetResult(PGconn* conn) { TOLVE_FORWARD(pq(), PQgetResult, nullptr, conn); }
int PQconsumeInput(PGconn* conn) { TOLVE_FORWARD(pq(), PQconsumeInput, 0, conn); }
int PQenterPipelineMode(PGconn* conn) { TOLVE_FORWARD(pq(), PQenterPipelineMode, 0, conn); }
int PQexitPipelineMode(PGconn* conn) { TOLVE_FORWARD(pq(), PQexitPipelineMode, 0, conn); }
int PQpipelineSync(PGconn* conn) { TOLVE_FORWARD(pq(), PQpipelineSync, 0, conn); }
// Three answers exist: 1 queued, 0 would block, -1 error. A 0 here would make a nonblocking caller
// wait and try again.
int PQputCopyData(PGconn* conn, const char* buffer, int nbytes) {
  TOLVE_FORWARD(pq(), PQputCopyData, -1, conn, buffer, nbytes);
}
int PQputCopyEnd(PGconn* conn, const char* errormsg) { TOLVE_FORWARD(pq(), PQputCopyEnd, -1, conn, errormsg); }

// ---- Results ----

void PQclear(PGresult* res) { TOLVE_FORWARD_VOID(pq(), PQclear, res); }
ExecStatusType PQresultStatus(const PGresult* res) { TOLVE_FORWARD(pq(), PQresultStatus, PGRES_FATAL_ERROR, res); }
// Empty, not the load failure: that reason is given by PQerrorMessage.
char* PQresultErrorMessage(const PGresult* res) {
  TOLVE_FORWARD(pq(), PQresultErrorMessage, const_cast<char*>(""), res);
}
char* PQresultErrorField(const PGresult* res, int fieldcode) {
  TOLVE_FORWARD(pq(), PQresultErrorField, nullptr, res, fieldcode);
}
// With zero rows a loop over the result never reaches PQgetvalue, whose fallback is a null
// pointer.
int PQntuples(const PGresult* res) { TOLVE_FORWARD(pq(), PQntuples, 0, res); }
int PQnfields(const PGresult* res) { TOLVE_FORWARD(pq(), PQnfields, 0, res); }
Oid PQftype(const PGresult* res, int field_num) { TOLVE_FORWARD(pq(), PQftype, InvalidOid, res, field_num); }
char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  TOLVE_FORWARD(pq(), PQgetvalue, nullptr, res, tup_num, field_num);
}
int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  TOLVE_FORWARD(pq(), PQgetlength, 0, res, tup_num, field_num);
}
// 1 says the value is null, so code that tests this first does not read PQgetvalue's null pointer.
int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
  TOLVE_FORWARD(pq(), PQgetisnull, 1, res, tup_num, field_num);
}
char* PQcmdStatus(PGresult* res) { TOLVE_FORWARD(pq(), PQcmdStatus, nullptr, res); }
// An empty string, where PQcmdStatus gives null: libpq makes the same difference for a null
// result. Code turning the count into a number must accept empty text.
char* PQcmdTuples(PGresult* res) { TOLVE_FORWARD(pq(), PQcmdTuples, const_cast<char*>(""), res); }
// On null, `retbuflen` is not to be relied on, so test the pointer first. A buffer from the
// library is released with PQfreemem.
unsigned char* PQunescapeBytea(const unsigned char* strtext, size_t* retbuflen) {
  TOLVE_FORWARD(pq(), PQunescapeBytea, nullptr, strtext, retbuflen);
}

}  // extern "C"
