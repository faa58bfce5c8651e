import { afterEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, screen, within } from '@testing-library/react';
import { kindChoices } from './HomePage';
import { renderAt, storageSnapshot } from '../../app/testing/renderRoute';
import { catalogueForKind } from '../../model';
import { storageRefusedText } from './texts';

afterEach(() => {
  vi.restoreAllMocks();
});

describe('kind choice', () => {
  it('shows the heading and the six choices in order, each a link to the editor', () => {
    renderAt('/');
    expect(
      screen.getByRole('heading', { level: 1, name: 'Escolha a opção mais adequeada para sua divulgação' }).className,
    ).toBe('text-lg font-bold');
    const links = within(screen.getByRole('navigation')).getAllByRole('link');
    expect(links.map((l) => l.textContent)).toEqual([
      'Curso',
      'Edital',
      'Processo seletivo',
      'Evento científico',
      'Evento cultural/esportivo',
      'Notícias',
    ]);
    expect(kindChoices.map((c) => c.value)).toEqual([
      'curso',
      'edital',
      'processoSeletivo',
      'eventoCientifico',
      'eventoCulturalEsportivo',
      'noticias',
    ]);
    for (const link of links) {
      expect(link.getAttribute('href')).toBe('/leads');
      expect(link.className.split(' ')).toEqual(
        expect.arrayContaining(['hover:translate-x-2', 'transition-transform', 'border-l-4']),
      );
    }
  });

  it.each(kindChoices)(
    '"$label" drops the earlier script, stores "$value", then opens its catalogue',
    ({ label, value }) => {
      localStorage.setItem('selectedItem', 'curso');
      localStorage.setItem('leadsData', '[]');
      localStorage.setItem('finalOrder', '[]');
      const router = renderAt('/');
      const clear = vi.spyOn(Storage.prototype, 'clear');
      const realSetItem = Storage.prototype.setItem;
      const pathAtWrite: string[] = [];
      const write = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, text) {
        pathAtWrite.push(router.state.location.pathname);
        realSetItem.call(this, key, text);
      });

      fireEvent.click(screen.getByRole('link', { name: label }), { button: 0 });

      expect(clear.mock.invocationCallOrder[0]).toBeLessThan(write.mock.invocationCallOrder[0]);
      expect(write).toHaveBeenCalledTimes(1);
      expect(pathAtWrite).toEqual(['/']);
      expect(storageSnapshot()).toEqual({ selectedItem: value });
      expect(router.state.location.pathname).toBe('/leads');
      expect(router.state.historyAction).toBe('PUSH');
      // The editor opened on the chosen kind's catalogue.
      const bars = screen.getAllByRole('button', { expanded: false });
      expect(bars.map((b) => b.textContent)).toEqual(catalogueForKind(value)!.map((m) => m.title));
    },
  );

  it('a choice with Ctrl held stores the kind but stays on "/"', () => {
    const stopDefault = (e: Event) => e.preventDefault();
    window.addEventListener('click', stopDefault);
    try {
      localStorage.setItem('leadsData', '[]');
      const router = renderAt('/');
      fireEvent.click(screen.getByRole('link', { name: 'Edital' }), { button: 0, ctrlKey: true });
      expect(storageSnapshot()).toEqual({ selectedItem: 'edital' });
      expect(router.state.location.pathname).toBe('/');
    } finally {
      window.removeEventListener('click', stopDefault);
    }
  });

  it('a choice the storage refuses stays on "/", says so, and leaves the earlier script stored', () => {
    localStorage.setItem('selectedItem', 'curso');
    localStorage.setItem('leadsData', '[]');
    const before = storageSnapshot();
    const router = renderAt('/');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementationOnce(() => {
      throw new DOMException('refused', 'SecurityError');
    });
    expect(fireEvent.click(screen.getByRole('link', { name: 'Edital' }), { button: 0 })).toBe(false);
    expect(router.state.location.pathname).toBe('/');
    expect(screen.getByRole('alert').textContent).toBe(storageRefusedText);
    expect(storageSnapshot()).toEqual(before);

    // The next choice goes through.
    fireEvent.click(screen.getByRole('link', { name: 'Edital' }), { button: 0 });
    expect(router.state.location.pathname).toBe('/leads');
    expect(storageSnapshot()).toEqual({ selectedItem: 'edital' });
  });
});
