/*
 * Turns BMP bytes into PNG bytes entirely in memory. PngFromBmpBytes decodes the first frame,
 * chains two format converters behind it, and lets EncodeFrame write the result into a stream that
 * StreamBytes copies out. The pixels are pulled through the chain during encoding, so the input
 * bytes and the decoder must live until then. A failure at any step gives empty bytes, which
 * SaveWindowScreenshot takes as nothing to write.
 */
#include "app/operations/png_writer.h"

#include <windows.h>
#include <wincodec.h>

#include "platform/handles.h"

namespace {

using platform::ComRef;

// Writes the source as the one frame of a PNG file into the stream.
HRESULT EncodeFrame(IWICImagingFactory* factory, IWICBitmapSource* source, IStream* output) {
  ComRef<IWICBitmapEncoder> encoder;
  HRESULT hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
  if (FAILED(hr) || FAILED(hr = encoder->Initialize(output, WICBitmapEncoderNoCache))) return hr;
  ComRef<IWICBitmapFrameEncode> frame;
  ComRef<IPropertyBag2> options;
  if (FAILED(hr = encoder->CreateNewFrame(frame.put(), options.put()))) return hr;
  // The frame must be initialised before its size and pixel format are set, and both must be set
  // before pixels are written.
  if (FAILED(hr = frame->Initialize(options.get()))) return hr;
  UINT width = 0, height = 0;
  if (FAILED(hr = source->GetSize(&width, &height))) return hr;
  if (FAILED(hr = frame->SetSize(width, height))) return hr;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(hr = frame->SetPixelFormat(&format))) return hr;
  // The encoder may answer another format, and the source would then be misread.
  if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  if (FAILED(hr = frame->WriteSource(source, nullptr))) return hr;
  // The frame is committed before the encoder; the PNG is complete only after both.
  if (FAILED(hr = frame->Commit())) return hr;
  return encoder->Commit();
}

// Sets up the conversion only; the pixels are converted when the next stage reads them.
HRESULT Convert(IWICImagingFactory* factory, IWICBitmapSource* source, REFWICPixelFormatGUID format,
                ComRef<IWICFormatConverter>& converter) {
  HRESULT hr = factory->CreateFormatConverter(converter.put());
  if (FAILED(hr)) return hr;
  return converter->Initialize(source, format, WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom);
}

platform::ByteArray StreamBytes(IStream* stream) {
  STATSTG stat{};
  // The limit keeps the size within what the casts to size_t and ULONG below can hold.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > 0x7fffffff) return {};
  platform::ByteArray bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER start{};
  // Encoding leaves the position behind the written data, so reading without this step would not
  // start at the file's first byte.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return {};
  ULONG read = 0;
  // A short read counts as a failure, so a truncated PNG is never returned. An empty stream skips
  // the read and gives empty bytes.
  if (!bytes.empty() && (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
                         read != bytes.size())) {
    return {};
  }
  return bytes;
}

}  // namespace

platform::ByteArray PngFromBmpBytes(const platform::ByteArray& bmpBytes) {
  // The upper limit lets the size fit the DWORD that InitializeFromMemory takes.
  if (bmpBytes.empty() || bmpBytes.size() > 0x7fffffff) return {};
  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.put())))) {
    return {};
  }
  ComRef<IWICStream> input;
  if (FAILED(factory->CreateStream(input.put()))) return {};
  // The stream only reads the bytes, which outlive it.
  if (FAILED(input->InitializeFromMemory(const_cast<BYTE*>(bmpBytes.data()), static_cast<DWORD>(bmpBytes.size())))) {
    return {};
  }
  ComRef<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoder(GUID_ContainerFormatBmp, nullptr, decoder.put()))) return {};
  if (FAILED(decoder->Initialize(input.get(), WICDecodeMetadataCacheOnDemand))) return {};
  ComRef<IWICBitmapFrameDecode> picture;
  if (FAILED(decoder->GetFrame(0, picture.put()))) return {};
  // Through 32-bit BGRA, which every decoded format converts to, down to 24-bit colour: the fourth
  // byte of a capture is no alpha, and kept it would make the picture transparent.
  ComRef<IWICFormatConverter> full, colour;
  if (FAILED(Convert(factory.get(), picture.get(), GUID_WICPixelFormat32bppBGRA, full)) ||
      FAILED(Convert(factory.get(), full.get(), GUID_WICPixelFormat24bppBGR, colour))) {
    return {};
  }
  ComRef<IStream> output;
  // TRUE makes the stream free its memory on the last release, so the bytes have to be copied out
  // before output goes out of scope.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, output.put()))) return {};
  if (FAILED(EncodeFrame(factory.get(), colour.get(), output.get()))) return {};
  return StreamBytes(output.get());
}
