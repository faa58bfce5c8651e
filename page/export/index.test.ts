import { Packer } from 'docx';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { trickyScript } from './testing/fixtures';
import { readDocx, scriptDocxProblems } from './testing/readDocx';
import { buildScriptDocument } from './index';

const list = trickyScript();

describe('buildScriptDocument', () => {
  let events: string[];
  let saved: { blob: Blob; name: string }[];

  beforeEach(() => {
    events = [];
    saved = [];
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
    vi.restoreAllMocks();
  });

  test('saves the packed script under the name with "_" for "/", then opens the dialog', async () => {
    const before = new Date();
    const openDialog = vi.fn(() => events.push('dialog'));
    await buildScriptDocument(list, openDialog);
    await vi.waitFor(() => expect(saved).toHaveLength(1));
    const after = new Date();

    expect(openDialog).toHaveBeenCalledTimes(1);
    expect(events).toEqual(['object URL', 'dialog', 'click']);
    const { blob, name } = saved[0]!;
    expect(name).toBe(`quillory_final-script-${after.toLocaleDateString().replaceAll('/', '_')}.docx`);
    expect(blob.type).toBe('application/vnd.openxmlformats-officedocument.wordprocessingml.document');
    const pkg = await readDocx(new Uint8Array(await blob.arrayBuffer()));
    expect(await scriptDocxProblems(pkg, list, { builtBetween: [before, after] })).toEqual([]);
  });

  test('a packing failure downloads nothing and still opens the dialog', async () => {
    // The writer packs with docx's own compiler, the one Packer keeps (see wordDocument.ts).
    const { compiler } = Packer as unknown as { compiler: { compile(): unknown } };
    vi.spyOn(compiler, 'compile').mockImplementationOnce(() => {
      throw new Error('out of memory');
    });
    const openDialog = vi.fn();
    await expect(buildScriptDocument(list, openDialog)).resolves.toBeUndefined();
    expect(openDialog).toHaveBeenCalledTimes(1);
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(events).toEqual([]);
  });

  test('two quick presses give two downloads under the same name and two openings', async () => {
    const openDialog = vi.fn();
    await Promise.all([buildScriptDocument(list, openDialog), buildScriptDocument(list, openDialog)]);
    await vi.waitFor(() => expect(saved).toHaveLength(2));
    expect(openDialog).toHaveBeenCalledTimes(2);
    expect(saved[0]!.name).toBe(saved[1]!.name);
  });
});
