// SPDX-License-Identifier: MIT
// The sample programs are laid out as the family's COM programs are: a near
// jump over the data at offset 0, the header offset in byte 3, the 12-byte
// header right behind it, then description, internal name and table, and the
// code. The code is real 8086 code (the filter translates standard input to
// standard output with XLAT; the driver hooks interrupt 16h and translates the
// keys it hands out), assembled by hand; the system itself never runs it.
#include "tools/samples.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/host_files.h"
#include "core/table.h"
#include "core/table_file.h"

namespace vorn::samples {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kHeaderOffset = 4;
constexpr std::uint8_t kDescriptionOffset = 16;
constexpr std::uint8_t kDescriptionLength = 40;
constexpr std::uint16_t kNameOffset = 56;
constexpr std::uint16_t kTableOffset = 64;
constexpr std::uint16_t kCodeOffset = kTableOffset + 256;  // 320
constexpr std::uint16_t kLoadAddress = 0x100;              // where DOS puts a COM program

// Code page 437 letters with accents, folded to the plain ASCII letter.
TranslationTable FoldAccentsTable() {
  TranslationTable table = IdentityTable();
  constexpr std::pair<std::uint8_t, char> kFolds[] = {
      {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'},
      {0x87, 'c'}, {0x88, 'e'}, {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'}, {0x8D, 'i'},
      {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x91, 'a'}, {0x92, 'A'}, {0x93, 'o'}, {0x94, 'o'},
      {0x95, 'o'}, {0x96, 'u'}, {0x97, 'u'}, {0x98, 'y'}, {0x99, 'O'}, {0x9A, 'U'}, {0xA0, 'a'},
      {0xA1, 'i'}, {0xA2, 'o'}, {0xA3, 'u'}, {0xA4, 'n'}, {0xA5, 'N'}, {0xE1, 's'},
  };
  for (const auto& [from, to] : kFolds) table[from] = static_cast<std::uint8_t>(to);
  return table;
}

void Append(Bytes& bytes, std::initializer_list<std::uint8_t> code) {
  bytes.insert(bytes.end(), code.begin(), code.end());
}

void AppendText(Bytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

std::uint8_t Low(unsigned value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t High(unsigned value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

std::string Padded(std::string_view text, std::size_t length) {
  std::string padded(text);
  padded.resize(length, ' ');
  return padded;
}

// Jump, header, description, name and table; the code follows at kCodeOffset.
Bytes Front(const char* signature, unsigned entry, std::string_view description,
            std::string_view name) {
  Bytes bytes;
  const unsigned jump = entry - 3;  // relative to the instruction behind the jump
  Append(bytes, {0xE9, Low(jump), High(jump), kHeaderOffset});
  AppendText(bytes, signature);
  Append(bytes, {kDescriptionOffset, kDescriptionLength, Low(kNameOffset), High(kNameOffset),
                 Low(kTableOffset), High(kTableOffset)});
  AppendText(bytes, Padded(description, kDescriptionLength));
  AppendText(bytes, Padded(name, 8));
  const TranslationTable table = FoldAccentsTable();
  bytes.insert(bytes.end(), table.begin(), table.end());
  return bytes;
}

Bytes FilterProgram() {
  Bytes bytes = Front("VORN10", kCodeOffset, "German umlauts and accents to ASCII", "GERMAN");
  const unsigned table = kLoadAddress + kTableOffset;
  // The buffer lies behind the program, in the memory DOS gives a COM program.
  const unsigned buffer = kLoadAddress + 0x400;
  Append(bytes, {
                    0xB4, 0x3F,                       // read:  mov ah,3Fh
                    0x31, 0xDB,                       //        xor bx,bx      ; standard input
                    0xB9, 0x00,        0x01,          //        mov cx,256
                    0xBA, Low(buffer), High(buffer),  //        mov dx,buffer
                    0xCD, 0x21,                       //        int 21h
                    0x72, 0x1E,                       //        jc done
                    0x85, 0xC0,                       //        test ax,ax
                    0x74, 0x1A,                       //        jz done
                    0x50,                             //        push ax
                    0x89, 0xC1,                       //        mov cx,ax
                    0x89, 0xD6,                       //        mov si,dx
                    0xBB, Low(table),  High(table),   //        mov bx,table
                    0x8A, 0x04,                       // next:  mov al,[si]
                    0xD7,                             //        xlat
                    0x88, 0x04,                       //        mov [si],al
                    0x46,                             //        inc si
                    0xE2, 0xF8,                       //        loop next
                    0x59,                             //        pop cx
                    0xB4, 0x40,                       //        mov ah,40h
                    0xBB, 0x01,        0x00,          //        mov bx,1       ; standard output
                    0xCD, 0x21,                       //        int 21h
                    0xEB, 0xD4,                       //        jmp read
                    0xB8, 0x00,        0x4C,          // done:  mov ax,4C00h
                    0xCD, 0x21,                       //        int 21h
                });
  AppendText(bytes, "Vorn filter 1.1: translates standard input to standard output.\r\n$");
  return bytes;
}

Bytes ResidentDriverProgram() {
  constexpr unsigned kHandler = kCodeOffset + 4;  // behind the old vector
  constexpr unsigned kInstall = kHandler + 24;
  const unsigned oldVector = kLoadAddress + kCodeOffset;
  const unsigned table = kLoadAddress + kTableOffset;
  const unsigned handler = kLoadAddress + kHandler;
  const unsigned message = kLoadAddress + kInstall + 36;
  const unsigned paragraphs = (kLoadAddress + kInstall + 15) / 16;
  Bytes bytes = Front("VORN11", kInstall, "German keyboard: umlauts typed as ASCII", "GERMDRV");
  Append(bytes, {
                    0x00,
                    0x00,
                    0x00,
                    0x00,  // old:   dd 0   ; old int 16h
                    0x80,
                    0xFC,
                    0x00,  // hook:  cmp ah,0
                    0x74,
                    0x05,  //        je key
                    0x2E,
                    0xFF,
                    0x2E,
                    Low(oldVector),
                    High(oldVector),  // jmp far cs:[old]
                    0x9C,             // key:   pushf
                    0x2E,
                    0xFF,
                    0x1E,
                    Low(oldVector),
                    High(oldVector),  // call far cs:[old]
                    0x53,             //        push bx
                    0xBB,
                    Low(table),
                    High(table),  //        mov bx,table
                    0x2E,
                    0xD7,  //        cs: xlat
                    0x5B,  //        pop bx
                    0xCF,  //        iret
                    0xB8,
                    0x16,
                    0x35,  // setup: mov ax,3516h
                    0xCD,
                    0x21,  //        int 21h
                    0x89,
                    0x1E,
                    Low(oldVector),
                    High(oldVector),  // mov [old],bx
                    0x8C,
                    0x06,
                    Low(oldVector + 2),
                    High(oldVector + 2),  // mov [old+2],es
                    0xB8,
                    0x16,
                    0x25,  //        mov ax,2516h
                    0xBA,
                    Low(handler),
                    High(handler),  //        mov dx,hook
                    0xCD,
                    0x21,  //        int 21h
                    0xBA,
                    Low(message),
                    High(message),  //        mov dx,message
                    0xB4,
                    0x09,  //        mov ah,9
                    0xCD,
                    0x21,  //        int 21h
                    0xBA,
                    Low(paragraphs),
                    High(paragraphs),  //        mov dx,paragraphs
                    0xB8,
                    0x00,
                    0x31,  //        mov ax,3100h
                    0xCD,
                    0x21,  //        int 21h  ; stay resident
                });
  AppendText(bytes, "Vorn resident driver 1.1 installed.\r\n$");
  return bytes;
}

// A table file as a person writes one: comments, tabs, both number forms,
// small and capital letters.
constexpr std::string_view kUpperTable =
    "; UPPER.TBL: small letters a to z become capitals.\r\n"
    "; Written by hand; every entry not named maps to itself.\r\n"
    "\r\n"
    "v vorn10\r\n"
    "D Small letters to capitals          ; shown by Vornedit\r\n"
    "\r\n"
    "; decimal values\r\n"
    "T 97  65\t; a -> A\r\n"
    "T 98  66\r\n"
    "T 99  67\r\n"
    "T 100 68\r\n"
    "T 101 69\r\n"
    "T 102 70\r\n"
    "T 103 71\r\n"
    "T 104 72\r\n"
    "T 105 73\r\n"
    "\r\n"
    "; hexadecimal values, small or capital\r\n"
    "t x6A x4A\r\n"
    "t x6b x4b\r\n"
    "t x6C x4C\r\n"
    "t x6d x4d\r\n"
    "t x6E x4E\r\n"
    "t x6f x4f\r\n"
    "\tT\tx70\tx50\r\n"
    "\tT\tx71\tx51\r\n"
    "\tT\tx72\tx52\r\n"
    "   T x73 83\r\n"
    "   T x74 84\r\n"
    "   T x75 85\r\n"
    "   T 118 x56\r\n"
    "   T 119 x57\r\n"
    "   T 120 x58\r\n"
    "   T 121 x59\r\n"
    "   T 122 x5A   ; z -> Z\r\n"
    "; end\r\n";

bool WriteBytes(const std::string& name, const Bytes& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ReplaceFile(name, text) == ReplaceResult::Replaced;
}

}  // namespace

std::vector<std::string> SampleNames() {
  return {"GERMAN.COM", "GERMDRV.COM", "GERMAN.TBL", "UPPER.TBL"};
}

bool WriteSamples(const std::string& dir, std::string& failedName) {
  const auto fail = [&failedName](const char* name) {
    failedName = name;
    return false;
  };
  if (!WriteBytes(dir + "/GERMAN.COM", FilterProgram())) return fail("GERMAN.COM");
  if (!WriteBytes(dir + "/GERMDRV.COM", ResidentDriverProgram())) return fail("GERMDRV.COM");
  if (WriteTableFile(dir + "/GERMAN.TBL", FoldAccentsTable(),
                     Padded("German umlauts and accents to ASCII", kDescriptionLength),
                     kDescriptionLength) != TableWriteResult::Written) {
    return fail("GERMAN.TBL");
  }
  if (ReplaceFile(dir + "/UPPER.TBL", kUpperTable) != ReplaceResult::Replaced) {
    return fail("UPPER.TBL");
  }
  return true;
}

}  // namespace vorn::samples
