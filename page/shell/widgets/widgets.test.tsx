import { createRef, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  buttonClasses,
  Card,
  CardContent,
  Checkbox,
  Collapsible,
  CollapsibleContent,
  CollapsibleTrigger,
} from './index';

describe('Button', () => {
  it('has no type attribute and puts the caller classes last', () => {
    render(<Button className="px-8">Ir</Button>);
    const button = screen.getByRole('button', { name: 'Ir' });
    expect(button.hasAttribute('type')).toBe(false);
    const classes = button.className.split(' ');
    expect(classes.at(-1)).toBe('px-8');
    expect(classes).not.toContain('px-4');
    expect(classes).toContain('py-2');
  });

  it.each([
    [{}, 'bg-primary', 'h-10 px-4 py-2'],
    [{ variant: 'outline', size: 'sm' }, 'border border-input bg-background', 'h-9 rounded-md px-3'],
    [{ variant: 'link', size: 'icon' }, 'text-primary underline-offset-4', 'h-10 w-10'],
  ] as const)('buttonClasses(%j) holds its variant and size', (options, variant, size) => {
    const classes = buttonClasses(options);
    expect(classes.startsWith('inline-flex items-center justify-center')).toBe(true);
    expect(classes).toContain(variant);
    expect(classes.endsWith(size)).toBe(true);
  });

  it('asChild renders the child with merged classes, handlers (child first), style and both refs', () => {
    const calls: string[] = [];
    const buttonRef = createRef<HTMLElement>();
    const childRef = createRef<HTMLAnchorElement>();
    render(
      <Button
        asChild
        ref={buttonRef as never}
        variant="outline"
        onClick={() => calls.push('button')}
        style={{ color: 'red', margin: '1px' }}
        title="do botão"
      >
        <a
          href="#x"
          ref={childRef}
          className="own"
          onClick={(e) => {
            e.preventDefault();
            calls.push('child');
          }}
          style={{ color: 'blue' }}
        >
          Avançar
        </a>
      </Button>,
    );
    const link = screen.getByRole('link', { name: 'Avançar' });
    expect(screen.queryByRole('button')).toBeNull();
    expect(link.className).toBe(`${buttonClasses({ variant: 'outline' })} own`);
    fireEvent.click(link);
    expect(calls).toEqual(['child', 'button']);
    expect(link.style.color).toBe('blue');
    expect(link.style.margin).toBe('1px');
    expect(link.getAttribute('title')).toBe('do botão');
    expect(buttonRef.current).toBe(link);
    expect(childRef.current).toBe(link);
  });

  it('asChild with several children fails; with bare text draws nothing', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() =>
      render(
        <Button asChild>
          <a href="#a">a</a>
          <a href="#b">b</a>
        </Button>,
      ),
    ).toThrow();
    const { container } = render(<Button asChild>só texto</Button>);
    expect(container.innerHTML).toBe('');
  });
});

describe('Checkbox', () => {
  function Owned() {
    const [checked, setChecked] = useState(false);
    return (
      <>
        <Checkbox id="opt" className="bg-white" checked={checked} onCheckedChange={(v) => setChecked(v === true)} />
        <label htmlFor="opt">Outros</label>
      </>
    );
  }

  it('toggles on click, Space and its label, not on Enter', async () => {
    const user = userEvent.setup();
    render(<Owned />);
    const box = screen.getByRole('checkbox', { name: 'Outros' });
    expect(box.getAttribute('type')).toBe('button');
    expect(box.getAttribute('aria-checked')).toBe('false');
    expect(box.dataset.state).toBe('unchecked');
    expect(box.querySelector('svg')).toBeNull();

    await user.click(box);
    expect(box.getAttribute('aria-checked')).toBe('true');
    expect(box.dataset.state).toBe('checked');
    expect(box.querySelector('svg')).not.toBeNull();

    box.focus();
    await user.keyboard('{Enter}');
    expect(box.getAttribute('aria-checked')).toBe('true');
    await user.keyboard(' ');
    expect(box.getAttribute('aria-checked')).toBe('false');

    await user.click(screen.getByText('Outros'));
    expect(box.getAttribute('aria-checked')).toBe('true');
    expect(box.className).toMatch(/data-\[state=checked\]:bg-primary.* bg-white$/);
  });

  it('controlled: shows what the owner passes and only reports the wish', async () => {
    const user = userEvent.setup();
    const onCheckedChange = vi.fn();
    render(<Checkbox aria-label="fixo" checked={false} onCheckedChange={onCheckedChange} />);
    await user.click(screen.getByRole('checkbox'));
    expect(onCheckedChange).toHaveBeenCalledWith(true);
    expect(screen.getByRole('checkbox').getAttribute('aria-checked')).toBe('false');
  });
});

describe('Collapsible', () => {
  function Draft() {
    const [text, setText] = useState('');
    return <input aria-label="draft" value={text} onChange={(e) => setText(e.target.value)} />;
  }

  it('closed content keeps no children in the document; reopening renders them anew', async () => {
    const user = userEvent.setup();
    render(
      <>
        <Collapsible>
          <CollapsibleTrigger>Módulo 1</CollapsibleTrigger>
          <CollapsibleContent data-testid="c1">
            <Draft />
          </CollapsibleContent>
        </Collapsible>
        <Collapsible defaultOpen>
          <CollapsibleTrigger>Módulo 2</CollapsibleTrigger>
          <CollapsibleContent>segundo</CollapsibleContent>
        </Collapsible>
      </>,
    );
    const trigger = screen.getByRole('button', { name: 'Módulo 1' });
    const content = screen.getByTestId('c1');
    expect(trigger.getAttribute('aria-expanded')).toBe('false');
    expect(content.hidden).toBe(true);
    expect(content.childNodes).toHaveLength(0);
    expect(screen.getByText('segundo')).toBeTruthy();

    await user.click(trigger);
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    expect(trigger.getAttribute('aria-controls')).toBe(content.id);
    expect(content.hidden).toBe(false);
    await user.type(screen.getByLabelText('draft'), 'abc');
    expect(screen.getByText('segundo')).toBeTruthy();

    await user.click(trigger);
    expect(screen.queryByLabelText('draft')).toBeNull();
    expect(content.childNodes).toHaveLength(0);

    trigger.focus();
    await user.keyboard('{Enter}');
    expect((screen.getByLabelText('draft') as HTMLInputElement).value).toBe('');
    await user.keyboard(' ');
    expect(screen.queryByLabelText('draft')).toBeNull();
  });
});

describe('Card', () => {
  it('a caller background replaces bg-card; p-6 replaces pt-0', () => {
    render(
      <Card data-testid="card" className="bg-neutral-300">
        <CardContent data-testid="content" className="p-6" />
      </Card>,
    );
    expect(screen.getByTestId('card').className.split(' ')).not.toContain('bg-card');
    expect(screen.getByTestId('card').className).toContain('bg-neutral-300');
    expect(screen.getByTestId('content').className).toBe('p-6');
  });
});

describe('AlertDialog', () => {
  function Dialog(props: { open?: boolean; onOpenChange?: (open: boolean) => void; onAction?: () => void }) {
    return (
      <AlertDialog defaultOpen={props.open === undefined ? true : undefined} {...props}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Pronto</AlertDialogTitle>
            <AlertDialogDescription>Descrição</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Cancelar</AlertDialogCancel>
            <AlertDialogAction onClick={props.onAction}>Criar novo roteiro</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    );
  }

  it('opens with the focus on cancel, keeps Tab inside, and is labelled by its texts', async () => {
    const user = userEvent.setup();
    render(
      <>
        <button>fora</button>
        <Dialog />
      </>,
    );
    const dialog = screen.getByRole('alertdialog', { name: 'Pronto', description: 'Descrição' });
    expect(dialog.parentElement).toBe(document.body);
    const cancel = screen.getByRole('button', { name: 'Cancelar' });
    const action = screen.getByRole('button', { name: 'Criar novo roteiro' });
    expect(cancel.getAttribute('type')).toBe('button');
    expect(action.getAttribute('type')).toBe('button');
    expect(document.activeElement).toBe(cancel);
    await user.tab();
    expect(document.activeElement).toBe(action);
    await user.tab();
    expect(document.activeElement).toBe(cancel);
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(action);
  });

  it('a press on the overlay never closes; Escape closes a dialog that keeps its own state', async () => {
    const user = userEvent.setup();
    render(<Dialog />);
    const overlay = document.body.querySelector('[data-state="open"].fixed.inset-0') as HTMLElement;
    expect(overlay).not.toBeNull();
    await user.pointer({ keys: '[MouseLeft]', target: overlay });
    fireEvent.pointerDown(overlay);
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('a controlled dialog only asks: Escape and the action report false, and it stays until the owner closes it', async () => {
    const user = userEvent.setup();
    const onOpenChange = vi.fn();
    const order: string[] = [];
    onOpenChange.mockImplementation(() => order.push('close'));
    const { rerender } = render(<Dialog open onOpenChange={onOpenChange} onAction={() => order.push('action')} />);
    await user.keyboard('{Escape}');
    expect(onOpenChange).toHaveBeenLastCalledWith(false);
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    order.length = 0;
    await user.click(screen.getByRole('button', { name: 'Criar novo roteiro' }));
    expect(order).toEqual(['action', 'close']);
    expect(screen.getByRole('alertdialog')).toBeTruthy();

    // An owner that gives no onOpenChange ignores every request.
    rerender(<Dialog open />);
    await user.keyboard('{Escape}');
    await user.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    rerender(<Dialog open={false} />);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });
});
