// Byte streams: the abstract TStream with its exact-size helpers, streams on file handles and
// named files, and the growable memory stream most of the package's formats are built on.
#pragma once

#include <functional>

#include "platform/classes/Classes.h"

namespace vcl {

enum : Word { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// Open modes and share flags. The share flags are advisory locks (flock) on this host: exclusive
// takes an exclusive lock, deny-write and deny-read a shared or exclusive one, deny-none nothing.
enum : Word {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFFFF,
};

class TStream : public TObject {
  VCL_CLASS(TStream, TObject)
 public:
  // Read and Write move up to Count bytes and return how many they moved.
  virtual Longint Read(void* Buffer, Longint Count) = 0;
  virtual Longint Write(const void* Buffer, Longint Count) = 0;
  virtual Int64 Seek(Int64 Offset, Word Origin) = 0;

  Int64 Position() { return Seek(0, soFromCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soFromBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 NewSize);

  // Exactly Count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, Longint Count);
  void WriteBuffer(const void* Buffer, Longint Count);
  // Copies Count bytes from Source's position, or all of Source from its start when Count is 0.
  Int64 CopyFrom(TStream& Source, Int64 Count);
};

class THandleStream : public TStream {
  VCL_CLASS(THandleStream, TStream)
 public:
  explicit THandleStream(int AHandle) : FHandle(AHandle) {}
  int Handle() const { return FHandle; }
  Longint Read(void* Buffer, Longint Count) override;
  Longint Write(const void* Buffer, Longint Count) override;
  Int64 Seek(Int64 Offset, Word Origin) override;
  void SetSize(Int64 NewSize) override;

 protected:
  int FHandle;
};

// EFCreateError 'Cannot create file "NAME". REASON' / EFOpenError 'Cannot open file "NAME". REASON'.
class TFileStream : public THandleStream {
  VCL_CLASS(TFileStream, THandleStream)
 public:
  TFileStream(const AnsiString& FileName, Word Mode);
  ~TFileStream() override;
  const AnsiString& FileName() const { return FFileName; }

 private:
  AnsiString FFileName;
};

// A whole file written so that a failure part way (disk full, quota, I/O error) leaves the file
// that was there before as it was: the bytes go to a temporary file in the target's folder, which
// Commit flushes to disk and renames over the target (through a link onto what the link points
// to, with the previous file's permissions). Destroyed without Commit, or when Commit fails, the
// temporary file is removed. A target that exists and is not a regular file (a device, a pipe)
// has no previous contents to keep and is written in place.
// EFCreateError 'Cannot create file "NAME". REASON' when the temporary file cannot be made;
// EWriteError 'Cannot write file "NAME". REASON' when it cannot be flushed or renamed.
class TFileReplaceStream : public THandleStream {
  VCL_CLASS(TFileReplaceStream, THandleStream)
 public:
  explicit TFileReplaceStream(const AnsiString& FileName);
  ~TFileReplaceStream() override;
  void Commit();
  const AnsiString& FileName() const { return FFileName; }

 private:
  void Discard();
  AnsiString FFileName, FTarget, FDir, FTemp;
};

// The reason that ends a file error of the streams ('Cannot create file "NAME". REASON' and the
// like), for callers that report the failure in their own words; the whole message otherwise.
AnsiString FileErrorReason(const Exception& E, const AnsiString& FileName);

// The one way whole files are saved: Write fills the stream, then it is committed; whatever Write
// or the commit raises leaves the previous file whole and no temporary file behind.
void SaveFileReplacing(const AnsiString& FileName, const std::function<void(TStream&)>& Write);

class TCustomMemoryStream : public TStream {
  VCL_CLASS(TCustomMemoryStream, TStream)
 public:
  Longint Read(void* Buffer, Longint Count) override;
  Int64 Seek(Int64 Offset, Word Origin) override;
  Int64 Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  void SaveToStream(TStream& Stream);
  void SaveToFile(const AnsiString& FileName);

 protected:
  void SetPointer(void* Ptr, Int64 Size) {
    FMemory = static_cast<Byte*>(Ptr);
    FSize = Size;
  }
  Byte* FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

// Grows its block geometrically so appends cost amortised constant time; Memory() stays valid
// until the next write that grows the stream.
class TMemoryStream : public TCustomMemoryStream {
  VCL_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  Longint Write(const void* Buffer, Longint Count) override;
  void SetSize(Int64 NewSize) override;
  void Clear();
  // Replaces the contents with the whole of Stream (from its start) or of the file.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const AnsiString& FileName);
  Int64 Capacity() const { return FCapacity; }
  void SetCapacity(Int64 NewCapacity);

 private:
  Int64 FCapacity = 0;
};

class TStringStream : public TStream {
  VCL_CLASS(TStringStream, TStream)
 public:
  explicit TStringStream(AnsiString AString = AnsiString()) : FDataString(std::move(AString)) {}
  const AnsiString& DataString() const { return FDataString; }
  Longint Read(void* Buffer, Longint Count) override;
  Longint Write(const void* Buffer, Longint Count) override;
  Int64 Seek(Int64 Offset, Word Origin) override;
  void SetSize(Int64 NewSize) override;
  AnsiString ReadString(Longint Count);
  void WriteString(const AnsiString& AString);

 private:
  AnsiString FDataString;
  Int64 FPosition = 0;
};

}  // namespace vcl
