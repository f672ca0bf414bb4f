// Stream variants for applications: a memory stream saved and loaded run-length compressed, one
// saved and loaded scrambled with a key, and a file stream that takes exclusive byte-range locks
// with a bounded number of retries.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/system/SysUtils.h"

namespace kvStream {

using vcl::AnsiString;
using vcl::Boolean;
using vcl::Byte;
using vcl::EStreamError;
using vcl::Longint;
using vcl::Word;

// Declared for callers that report a refused lock as an error; nothing here raises it.
VCL_DECLARE_EXCEPTION(EFileLockedError, EStreamError);

// A short string as stored: the length byte, then up to 255 characters (256 bytes in all).
using TString255 = std::array<Byte, 256>;
// Longer text is cut at 255 characters.
TString255 ToString255(const AnsiString& S);
AnsiString FromString255(const TString255& S);

// A file stream whose byte ranges can be locked against every other open of the file, in this
// process or another. Locks are exclusive and never wait; a range locked here must be unlocked
// with the same offset and length, and the system drops what is left when the file closes.
//
// The system grants exclusive locks only through a descriptor open for writing, so a stream
// opened for reading alone takes its locks through a second, read-write descriptor of the same
// file that it opens when it first locks. Where the user may not write the file at all, its
// locks fall back to shared ones: they still keep out every writer's lock, but not another
// reader's.
class TkvFileLockStream : public vcl::TFileStream {
  VCL_CLASS(TkvFileLockStream, vcl::TFileStream)
 public:
  // Mode: the file stream's open mode and share flags.
  TkvFileLockStream(const AnsiString& FileName, Word Mode);
  ~TkvFileLockStream() override;

  // Up to Retries attempts (at least one), with an MSDelay(25) pause after each failure.
  Boolean Lock(Longint Offset, Longint Length);
  // One attempt; false when the range is not locked by this stream.
  Boolean Unlock(Longint Offset, Longint Length);
  // Writes the file's buffers through to the disk.
  Boolean Flush();
  // One lock (LockIt true) or unlock request for [Offset, Offset + Length), both taken as
  // unsigned 32-bit values; 0 when granted, 1 when refused.
  Word DoLock(int AHandle, Longint Offset, Boolean LockIt, Longint Length);
  // Busy-waits: polls the millisecond tick counter, counting down once for every poll that sees a
  // value other than the first one read, and returns when the count reaches 0.
  void MSDelay(Word Count);

  Longint Retries() const { return FRetries; }
  void SetRetries(Longint Value) { FRetries = Value; }

 private:
  // The descriptor and lock type our own lock requests use, settled at the first request.
  void settleLockHandle();
  Longint FRetries = 0;
  int FLockHandle = -1;
  int FCompanion = -1;  // owned: the read-write descriptor of a read-only stream
  short FLockType = 0;
  // The ranges this stream holds, so that unlocking a range it does not hold reports failure and
  // a second lock over a held range is refused, as exclusive locks require.
  std::vector<std::pair<vcl::Int64, vcl::Int64>> FHeld;
};

// A memory stream whose contents are saved and loaded run-length encoded. The code: a byte below
// 0xC0 stands for itself; a byte c of 0xC0 or more is followed by one data byte repeated c - 0xC0
// times. Runs of 2 to 63 equal bytes below 0xC1 are encoded; bytes of 0xC0 and above that are not
// in such a run are written as 0xC1 and the byte. Files hold the encoded bytes alone.
class TkvRLEStream : public vcl::TMemoryStream {
  VCL_CLASS(TkvRLEStream, vcl::TMemoryStream)
 public:
  // Both streams start from their beginning; the destination is overwritten from its start and
  // not truncated, so bytes beyond the new length stay.
  void RLECompress(vcl::TStream& Source, vcl::TStream& Dest);
  // Decodes as far as the input goes; a count code with no data byte after it ends the data.
  void RLEUnCompress(vcl::TStream& Source, vcl::TStream& Dest);
  void SavetoRLEStream(vcl::TStream& Dest) { RLECompress(*this, Dest); }
  void LoadFromRLEStream(vcl::TStream& Source) { RLEUnCompress(Source, *this); }
  void SavetoRLEFile(const AnsiString& FileName);
  void LoadFromRLEFile(const AnsiString& FileName);
};

// Byte scrambling with a key: each byte is XORed with a mask made from the key and its position.
// This is obfuscation, not encryption: it keeps casual readers out and nothing more, since the
// key can be recovered from a little known plain text. Use real cryptography for secrets.
//
// Scrambled data reads back only with the same key and the same mixing constant. New streams
// start with the default key, which an application should replace with its own.
class TkvEncryptStream : public vcl::TMemoryStream {
  VCL_CLASS(TkvEncryptStream, vcl::TMemoryStream)
 public:
  // The mixing constant of the odd-position masks; part of the data format.
  static constexpr int MixingConstant = 97;
  // The key of new streams: "KvS" unless the application sets another.
  static TString255 DefaultKey();
  static void SetDefaultKey(const TString255& Key);

  TkvEncryptStream();

  // Scrambles Source into Dest, or unscrambles: the operation is its own inverse. Positioning
  // and overwriting as for the run-length codec; an empty key copies the bytes.
  void Crypt(const TString255& AKey, vcl::TStream& Source, vcl::TStream& Dest);
  void SavetoCryptStream(vcl::TStream& Dest) { Crypt(FKey, *this, Dest); }
  void LoadFromCryptStream(vcl::TStream& Source) { Crypt(FKey, Source, *this); }
  void SavetoCryptFile(const AnsiString& FileName);
  void LoadFromCryptFile(const AnsiString& FileName);

  const TString255& Key() const { return FKey; }
  void SetKey(const TString255& Value) { FKey = Value; }

 private:
  TString255 FKey;
};

}  // namespace kvStream
