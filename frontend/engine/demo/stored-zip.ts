// A one-entry ZIP archive without compression, times and dates zero: the same content always
// gives the same bytes. Sizes are limited to what fits the classic (non-ZIP64) records.
import { crc32 } from "./crc32";

const LOCAL_HEADER = 0x04034b50;
const CENTRAL_HEADER = 0x02014b50;
const END_OF_CENTRAL_DIRECTORY = 0x06054b50;
const VERSION = 20;

export function storedZip(name: string, content: Uint8Array): Uint8Array {
  const nameBytes = new TextEncoder().encode(name);
  const m = nameBytes.length;
  const n = content.length;
  if (m > 0xffff || n > 0xfffffffe) throw new RangeError("zip_entry_too_large");
  const crc = crc32(content);
  const centralOffset = 30 + m + n;
  const centralSize = 46 + m;
  const out = new Uint8Array(centralOffset + centralSize + 22);
  const view = new DataView(out.buffer);

  view.setUint32(0, LOCAL_HEADER, true);
  view.setUint16(4, VERSION, true);
  // flags, method, time, date stay 0
  view.setUint32(14, crc, true);
  view.setUint32(18, n, true);
  view.setUint32(22, n, true);
  view.setUint16(26, m, true);
  out.set(nameBytes, 30);
  out.set(content, 30 + m);

  const c = centralOffset;
  view.setUint32(c, CENTRAL_HEADER, true);
  view.setUint16(c + 4, VERSION, true);
  view.setUint16(c + 6, VERSION, true);
  view.setUint32(c + 16, crc, true);
  view.setUint32(c + 20, n, true);
  view.setUint32(c + 24, n, true);
  view.setUint16(c + 28, m, true);
  // extra, comment, disk, attributes and local header offset stay 0
  out.set(nameBytes, c + 46);

  const e = c + centralSize;
  view.setUint32(e, END_OF_CENTRAL_DIRECTORY, true);
  view.setUint16(e + 8, 1, true);
  view.setUint16(e + 10, 1, true);
  view.setUint32(e + 12, centralSize, true);
  view.setUint32(e + 16, centralOffset, true);
  return out;
}
