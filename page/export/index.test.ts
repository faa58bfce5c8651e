import { Packer } from 'docx';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { trickyScript } from './testing/fixtures';
import { readDocx, scriptDocxProblems } from './testing/readDocx';
import { buildScriptDocument, type ExportFailure, type SavedDocument } from './index';
import { DOWNLOAD_FAILED, DOWNLOAD_FINISHED } from './downloadOutcome';

const list = trickyScript();

/**
 * The host's side of the bridge as the page script gives it: callbacks kept by id, the Event
 * module's listener table, and `emit`, which calls each listener's callback as the host does.
 */
function installHost({ refuseListen = false } = {}) {
  const callbacks = new Map<number, (data: unknown) => void>();
  const listeners = new Map<number, { event: string; handler: number; windowLabel: unknown }>();
  let nextCallback = 1;
  let nextListener = 1;
  window.__QUILLORY_INTERNALS__ = {
    windowLabel: 'main',
    invoke: async (module: string | null, message: object) => {
      const m = message as { cmd: string; event: string; handler: number; eventId: number; windowLabel: unknown };
      if (module !== 'Event') throw new Error('not served here');
      if (m.cmd === 'listen') {
        if (refuseListen) throw 'The `Event` module is not enabled. You must enable one of its APIs in the allowlist.';
        const id = nextListener++;
        listeners.set(id, { event: m.event, handler: m.handler, windowLabel: m.windowLabel });
        return id;
      }
      if (m.cmd === 'unlisten') listeners.delete(m.eventId);
      return null;
    },
    registerCallback: (callback: (data: unknown) => void) => {
      const id = nextCallback++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback: (id: number) => callbacks.delete(id),
  };
  return {
    listeners,
    emit(event: string, payload: unknown) {
      for (const [id, l] of [...listeners]) if (l.event === event) callbacks.get(l.handler)?.({ event, id, payload });
    },
  };
}

describe('buildScriptDocument', () => {
  let events: string[];
  let saved: { blob: Blob; name: string }[];
  let outcomes: Array<{ saved: SavedDocument } | { failed: ExportFailure }>;
  const report = {
    saved: (document: SavedDocument) => {
      events.push('saved');
      outcomes.push({ saved: document });
    },
    failed: (failure: ExportFailure) => {
      events.push('failed');
      outcomes.push({ failed: failure });
    },
  };

  beforeEach(() => {
    events = [];
    saved = [];
    outcomes = [];
    let pending: Blob | undefined;
    vi.spyOn(URL, 'createObjectURL').mockImplementation((blob: Blob | MediaSource) => {
      pending = blob as Blob;
      events.push('object URL');
      return `blob:quillory/${events.length}`;
    });
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    vi.spyOn(HTMLAnchorElement.prototype, 'dispatchEvent').mockImplementation(function (this: HTMLAnchorElement) {
      saved.push({ blob: pending!, name: this.download });
      events.push('click');
      return true;
    });
  });
  afterEach(() => {
    delete window.__QUILLORY_INTERNALS__;
    vi.restoreAllMocks();
  });

  const nameOn = (date: Date) => `quillory_final-script-${date.toLocaleDateString().replaceAll('/', '_')}.docx`;

  test('without the host, saves the packed script under the name with "_" for "/" and counts it as landed', async () => {
    const before = new Date();
    await buildScriptDocument(list, report);
    await vi.waitFor(() => expect(saved).toHaveLength(1), { timeout: 10_000 });
    const after = new Date();

    expect(events).toEqual(['object URL', 'saved', 'click']);
    const { blob, name } = saved[0]!;
    expect(name).toBe(nameOn(after));
    expect(outcomes).toEqual([{ saved: { name } }]);
    expect(blob.type).toBe('application/vnd.openxmlformats-officedocument.wordprocessingml.document');
    const pkg = await readDocx(new Uint8Array(await blob.arrayBuffer()));
    expect(await scriptDocxProblems(pkg, list, { builtBetween: [before, after] })).toEqual([]);
  });

  test.each([
    [
      'packing',
      () => {
        // The writer packs with docx's own compiler, the one Packer keeps (see wordDocument.ts).
        const { compiler } = Packer as unknown as { compiler: { compile(): unknown } };
        vi.spyOn(compiler, 'compile').mockImplementationOnce(() => {
          throw new Error('out of memory');
        });
      },
      'out of memory',
    ],
    [
      'handing-over',
      () =>
        vi.spyOn(URL, 'createObjectURL').mockImplementationOnce(() => {
          throw new Error('blob refused');
        }),
      'blob refused',
    ],
  ])('a %s failure reports why and saves nothing', async (stage, fail, detail) => {
    fail();
    await buildScriptDocument(list, report);
    expect(outcomes).toEqual([{ failed: { stage, detail } }]);
    // The next export's download is the sign that anything the failed one had queued has run:
    // it is the only file saved.
    await buildScriptDocument(list, report);
    await vi.waitFor(() => expect(saved).toHaveLength(1), { timeout: 10_000 });
    expect(outcomes).toEqual([{ failed: { stage, detail } }, { saved: { name: saved[0]!.name } }]);
  });

  test('inside the host, waits for the host to report its download of that name, then stops listening', async () => {
    const host = installHost();
    const settled = buildScriptDocument(list, report);
    await vi.waitFor(() => expect(saved).toHaveLength(1), { timeout: 10_000 });
    const { name } = saved[0]!;
    // Listening for both reports, for this window, before the file was handed over.
    expect([...host.listeners.values()].map((l) => [l.event, l.windowLabel])).toEqual([
      [DOWNLOAD_FINISHED, 'main'],
      [DOWNLOAD_FAILED, 'main'],
    ]);
    expect(events).toEqual(['object URL', 'click']);

    host.emit(DOWNLOAD_FINISHED, { name: 'some other download.docx', path: '/tmp/x', fileName: 'x' });
    host.emit(DOWNLOAD_FINISHED, {
      name,
      path: `/home/ana/Downloads/${name.replace('.docx', ' (1).docx')}`,
      fileName: name.replace('.docx', ' (1).docx'),
    });
    await settled;
    expect(outcomes).toEqual([
      {
        saved: {
          name,
          path: `/home/ana/Downloads/${name.replace('.docx', ' (1).docx')}`,
          fileName: name.replace('.docx', ' (1).docx'),
        },
      },
    ]);
    expect(host.listeners.size).toBe(0);
  });

  test('a download the host could not save is a failure naming the folder and the reason', async () => {
    const host = installHost();
    const settled = buildScriptDocument(list, report);
    await vi.waitFor(() => expect(saved).toHaveLength(1), { timeout: 10_000 });
    const { name } = saved[0]!;
    host.emit(DOWNLOAD_FAILED, { name, folder: '/home/ana/Downloads', reason: 'Permission denied' });
    await settled;
    expect(outcomes).toEqual([
      { failed: { stage: 'saving', name, folder: '/home/ana/Downloads', reason: 'Permission denied' } },
    ]);
    expect(host.listeners.size).toBe(0);
  });

  test('two quick presses: each report of the shared name settles the older export first', async () => {
    const host = installHost();
    const first = buildScriptDocument(list, {
      saved: () => outcomes.push({ saved: { name: 'first' } }),
      failed: report.failed,
    });
    const second = buildScriptDocument(list, {
      saved: () => outcomes.push({ saved: { name: 'second' } }),
      failed: report.failed,
    });
    await vi.waitFor(() => expect(saved).toHaveLength(2), { timeout: 10_000 });
    expect(saved[0]!.name).toBe(saved[1]!.name);
    const { name } = saved[0]!;
    host.emit(DOWNLOAD_FAILED, { name, folder: '/f', reason: 'disk full' });
    await first;
    host.emit(DOWNLOAD_FINISHED, { name, path: `/f/${name}`, fileName: name });
    await second;
    expect(outcomes).toEqual([
      { failed: { stage: 'saving', name, folder: '/f', reason: 'disk full' } },
      { saved: { name: 'second' } },
    ]);
    expect(host.listeners.size).toBe(0);
  });

  test('a host that will not report counts the hand-over as landed', async () => {
    installHost({ refuseListen: true });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await buildScriptDocument(list, report);
    expect(outcomes).toEqual([{ saved: { name: expect.stringMatching(/^quillory_final-script-/) } }]);
    expect(warn).toHaveBeenCalled();
    await vi.waitFor(() => expect(saved).toHaveLength(1), { timeout: 10_000 });
  });
});
