#pragma once
// The comma-delimited text driver: a record file whose records are the lines
// of a text file that another program writes too (the web shopping cart's
// order-form file). Every field is text, in declaration order on the line.
//  - Written (add, change): each field without its trailing blanks between
//    double quotes, a quote inside it doubled, the fields separated by commas,
//    the line ended by CR LF.
//  - Read: blanks, tabs and carriage returns before a field are skipped; a
//    quoted field may hold commas and line breaks (csv_line.h); any other field
//    runs to the next comma; text beyond a field's width is dropped, missing
//    fields read blank, fields beyond the last are skipped; a line of nothing
//    but blanks and tabs is no record; a Ctrl+Z outside a quoted field ends the
//    file. Lines may end in CR LF, LF or CR.
//  - The file is read as UTF-8 when the whole of it is valid UTF-8 (a leading
//    byte-order mark skipped), else as Windows-1252; a written line keeps the
//    file's encoding (an empty or plain ASCII file takes UTF-8).
//
// A record's pointer is the byte offset of its line plus one, so file order is
// record order: the views, positions, file order forwards and backwards and
// reget() of record files work unchanged. The file's bytes and the places of
// its records are kept in memory while the program runs, also while the file
// is closed; the records are read from them when asked (a virtual table).
// Whenever the file changed (its identity, size or times) they are brought in
// step: at a read outside a read transaction, or at the start of one. What
// another program appended is read alone; after a rewrite the file is read
// again and its records found again from the first byte that changed.
// recordSize() is the program's record; fileSizeBytes() is the file's size in
// bytes and lastRecordBytes() the bytes of the line last read with its line end.
//
// Writing (delimited_disk.h: the file keeps its identity, never gets shorter,
// and a kill in the middle of a write leaves it as it was or as it was to be):
//  - add() appends a line (before a Ctrl+Z end mark, when the file has one);
//    put() replaces the line of the record last read, whatever its new length,
//    and erase() takes it out; every other line keeps its bytes and its order.
//    A place a write frees (a deleted line, what a line no longer takes) is
//    left blank, and a longer line takes blank lines after it first. A field
//    the buffer leaves as it was read keeps its text from the file, also
//    beyond the field's width or outside Windows-1252.
//  - put() and erase() first compare the line at the record's place with the
//    line as it was read: another text there gives 89 (33 when the file now
//    ends before it) and nothing is written.
//  - Writers hold the file's exclusive lock (flock); readers its shared lock.
//    A program that appends to the file should take the exclusive lock too;
//    a line it appends without it is kept all the same.
//  - The writes run outside any transaction: logout() leaves the file out, and
//    lock()/stream() hold nothing of it.
// A file holding NUL bytes (not text), or with a quoted field that is never
// closed (still open at the file's end, or running into a line that begins as
// a record does: a quote and text after it), opens all the same; each read and write then gives 47 with the line
// in fileErrorText(), and the file is left as it is.
//
//   class OrderForm : public tolve::data::DelimitedFile {
//    public:
//     OrderForm() : DelimitedFile("VEKFORM", "VEK", "VEKFORM") {}
//     StringVariable& FirstName = field("FIRSTNAME", StringVariable{40});
//     StringVariable& LastName = field("LASTNAME", StringVariable{40});
//   };
//   OrderForm form;  form.create();  form.open();
//   form.setRecordOrder();
//   while (form.next() == 0) show(form.FirstName);
#include <string>

#include "platform/data/linetext/delimited_reader.h"
#include "platform/data/record_file.h"

namespace tolve::data {

class DelimitedFile : public RecordFile {
 public:
  // storageName: the file's name in the data folder, as it stands.
  DelimitedFile(std::string label, std::string prefix, std::string storageName);
  // The file was UTF-8 when it was last read (else Windows-1252).
  bool isUtf8() const;
  // The file line (1-based) where the record of `pointer` begins, as the file
  // was last read: what a message about the record names. Asked in file
  // order, each answer counts on from the one before.
  int64_t lineNumber(int64_t pointer) const;

 private:
  class Text;
  Text* text_;  // the backing, owned by the record file
};

}  // namespace tolve::data
