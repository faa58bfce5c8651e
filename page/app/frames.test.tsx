import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router-dom';
import { catalogueForKind, moduleListToJson } from '../model';
import { appRoutes, providerFuture, routerFuture } from './routes';

// The board and the review need a stored list to show; the editor shows its frame without one.
function storeScript() {
  const list = moduleListToJson(catalogueForKind('curso')!.map((m) => ({ ...m, sketch: 'rascunho' })));
  localStorage.setItem('selectedItem', 'curso');
  localStorage.setItem('leadsData', list);
  localStorage.setItem('finalOrder', list);
}

function renderAt(path: string) {
  const router = createMemoryRouter(appRoutes, { initialEntries: [path], future: routerFuture });
  render(<RouterProvider router={router} future={providerFuture} />);
  return router;
}

const workflowScreens = [
  {
    path: '/leads',
    back: '/',
    title: 'Leads',
    subtitle:
      'O usuário escreve o rascunho de sua divulgação. Cada campo está separado por cores e com comandos para auxiliar o usuário a escrever',
    tip: 'Escreva o rascunho conforme o que foi selecionado em cada módulo. As palavras-chave servem como auxílio na produção textual',
  },
  {
    path: '/reorder',
    back: '/leads',
    title: 'Reordernar',
    subtitle: 'Altere a ordem cronológica do roteiro de acordo com sua necessidade.',
    tip: 'Poderá ser feito o reordenamento arrastando o módulo para o local que deseja. Automaticamente as sugestões de imagem do mesmo campo irão juntas para acompanhar as mudanças.',
  },
  {
    path: '/script',
    back: '/reorder',
    title: 'Script',
    subtitle: 'Revise a ordem do roteiro e visualizar como ficará o documento final.',
    tip: 'No botão \u201cGerar word\u201d o programa irá gerar um documento no FORMATO WORD para imprimir e editar o material para a locução e ajudar na gravação do vídeo.',
  },
];

describe('screen frames', () => {
  it('"/" has the home header, a main area and the footer, with no back link and no tip box', () => {
    renderAt('/');
    const section = document.querySelector('section')!;
    expect([...section.children].map((c) => c.tagName)).toEqual(['HEADER', 'MAIN', 'FOOTER']);
    const header = within(section.querySelector('header')!);
    expect(header.getByRole('heading', { level: 1 }).textContent).toBe('Quillory');
    expect(header.getByText('|')).toBeTruthy();
    expect(header.getByText('Criador de roteiros inteligentes')).toBeTruthy();
    expect(screen.queryByRole('link', { name: 'voltar' })).toBeNull();
    expect(document.querySelector('.animate-shake')).toBeNull();
    expect(section.querySelector('footer')!.textContent).toMatch(/^Quillory \d+\.\d+\.\d+ · Orvalis$/);
  });

  it.each(workflowScreens)('$path shows its header, tip box and back link', ({ path, back, title, subtitle, tip }) => {
    storeScript();
    renderAt(path);
    const section = document.querySelector('section')!;
    const header = section.querySelector('header')!;
    expect(section.firstElementChild).toBe(header);
    expect(within(header).getByRole('heading', { level: 1 }).textContent).toBe(title);
    expect(within(header).getByText(subtitle).tagName).toBe('P');
    const link = within(header).getByRole('link', { name: 'voltar' });
    expect(link.getAttribute('href')).toBe(back);
    expect(link.querySelector('svg.lucide-chevron-left')).not.toBeNull();

    const banner = header.nextElementSibling!;
    expect(banner.classList.contains('animate-shake')).toBe(true);
    expect(banner.textContent).toBe(tip);
    expect(banner.querySelector('svg.lucide-lightbulb')).not.toBeNull();
    expect(section.querySelector('main')).not.toBeNull();
    expect(section.lastElementChild!.tagName).toBe('FOOTER');
  });

  it('the back links walk the road backwards without touching the storage', () => {
    storeScript();
    const touched = [
      vi.spyOn(Storage.prototype, 'setItem'),
      vi.spyOn(Storage.prototype, 'removeItem'),
      vi.spyOn(Storage.prototype, 'clear'),
    ];
    const router = renderAt('/script');
    const visited = [router.state.location.pathname];
    for (let i = 0; i < 3; i++) {
      fireEvent.click(screen.getByRole('link', { name: 'voltar' }), { button: 0 });
      visited.push(router.state.location.pathname);
    }
    expect(visited).toEqual(['/script', '/reorder', '/leads', '/']);
    expect(router.state.historyAction).toBe('PUSH');
    for (const spy of touched) expect(spy).not.toHaveBeenCalled();
    expect(localStorage.length).toBe(3);
    vi.restoreAllMocks();
  });
});
