// A zip writer for a handful of text parts: every part compressed with DEFLATE by the engine's own
// CompressionStream (native code in every engine the page runs in), the container written here in
// one pass: local headers and data, the central directory, its end record. No folder entries, no
// extra fields, no data descriptors, no zip64: the parts of a document are far below 4 GiB.

export interface ZipPart {
  /** The entry's path inside the archive, "/"-separated, no leading "/". */
  name: string;
  text: string;
}

const LOCAL_HEADER = 0x04034b50;
const CENTRAL_HEADER = 0x02014b50;
const CENTRAL_END = 0x06054b50;
const VERSION = 20; // 2.0: DEFLATE
const DEFLATE = 8;
const UTF8_NAMES = 0x0800;

let crcTable: Uint32Array | undefined;

/** CRC-32 (ISO 3309, the zip format's), table-driven. */
export function crc32(bytes: Uint8Array): number {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  const table = crcTable;
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = table[(crc ^ bytes[i]!) & 0xff]! ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

/** Raw DEFLATE (no zlib header), as the zip format stores it; the output as it came, in chunks. */
async function deflateRaw(
  bytes: Uint8Array<ArrayBuffer>,
): Promise<{ chunks: Uint8Array<ArrayBuffer>[]; size: number }> {
  const stream = new CompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  // Not awaited here: the writes settle only as the output is read.
  const written = writer.write(bytes).then(() => writer.close());
  const reader = stream.readable.getReader();
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    // The stream makes each chunk afresh, on an ArrayBuffer of its own.
    chunks.push(value as Uint8Array<ArrayBuffer>);
    size += value.length;
  }
  await written;
  return { chunks, size };
}

/** The MS-DOS time and date fields of `date`, in UTC, to the even second below. */
function dosDateTime(date: Date): { time: number; day: number } {
  const time = (date.getUTCHours() << 11) | (date.getUTCMinutes() << 5) | (date.getUTCSeconds() >> 1);
  const day = ((date.getUTCFullYear() - 1980) << 9) | ((date.getUTCMonth() + 1) << 5) | date.getUTCDate();
  return { time, day };
}

/**
 * Packs `parts`, in their order, into a zip archive whose entries are all dated `date` (UTC, as
 * the zip readers of the document formats take it). A name holding a character beyond ASCII is
 * marked as UTF-8.
 */
export async function zipParts(parts: readonly ZipPart[], date: Date, type: string): Promise<Blob> {
  const encoder = new TextEncoder();
  const { time, day } = dosDateTime(date);
  const packed = await Promise.all(
    parts.map(async (part) => {
      const data = encoder.encode(part.text);
      const name = encoder.encode(part.name);
      const deflated = await deflateRaw(data);
      return { name, utf8: name.length !== part.name.length, crc: crc32(data), size: data.length, deflated };
    }),
  );

  const body: BlobPart[] = [];
  const central: Uint8Array<ArrayBuffer>[] = [];
  let offset = 0;
  for (const entry of packed) {
    // The fields that the local header and the central directory share, from "version needed".
    const common = new DataView(new ArrayBuffer(26));
    common.setUint16(0, VERSION, true);
    common.setUint16(2, entry.utf8 ? UTF8_NAMES : 0, true);
    common.setUint16(4, DEFLATE, true);
    common.setUint16(6, time, true);
    common.setUint16(8, day, true);
    common.setUint32(10, entry.crc, true);
    common.setUint32(14, entry.deflated.size, true);
    common.setUint32(18, entry.size, true);
    common.setUint16(22, entry.name.length, true);
    common.setUint16(24, 0, true); // no extra field
    const shared = new Uint8Array(common.buffer);

    const local = new Uint8Array(30 + entry.name.length);
    new DataView(local.buffer).setUint32(0, LOCAL_HEADER, true);
    local.set(shared, 4);
    local.set(entry.name, 30);
    body.push(local, ...entry.deflated.chunks);

    const record = new Uint8Array(46 + entry.name.length);
    const view = new DataView(record.buffer);
    view.setUint32(0, CENTRAL_HEADER, true);
    view.setUint16(4, VERSION, true); // made by: MS-DOS, 2.0
    record.set(shared, 6);
    // comment length, disk number, internal and external attributes: all 0
    view.setUint32(42, offset, true);
    record.set(entry.name, 46);
    central.push(record);

    offset += local.length + entry.deflated.size;
  }

  const centralSize = central.reduce((sum, record) => sum + record.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, CENTRAL_END, true);
  end.setUint16(8, packed.length, true);
  end.setUint16(10, packed.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return new Blob([...body, ...central, new Uint8Array(end.buffer)], { type });
}
