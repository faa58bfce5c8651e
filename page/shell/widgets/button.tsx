import { Children, isValidElement, type ComponentPropsWithRef } from 'react';
import { Slot } from '@radix-ui/react-slot';
import { mergeClassNames } from '../mergeClassNames';

const base =
  'inline-flex items-center justify-center whitespace-nowrap rounded-md text-sm font-medium ring-offset-background transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 disabled:pointer-events-none disabled:opacity-50';

const variants = {
  default: 'bg-primary text-primary-foreground hover:bg-primary/90',
  destructive: 'bg-destructive text-destructive-foreground hover:bg-destructive/90',
  outline: 'border border-input bg-background hover:bg-accent hover:text-accent-foreground',
  secondary: 'bg-secondary text-secondary-foreground hover:bg-secondary/80',
  ghost: 'hover:bg-accent hover:text-accent-foreground',
  link: 'text-primary underline-offset-4 hover:underline',
} as const;

const sizes = {
  default: 'h-10 px-4 py-2',
  sm: 'h-9 rounded-md px-3',
  lg: 'h-11 rounded-md px-8',
  icon: 'h-10 w-10',
} as const;

export type ButtonVariant = keyof typeof variants;
export type ButtonSize = keyof typeof sizes;

/** The class text of the button look: base, then variant, then size. */
export function buttonClasses(options: { variant?: ButtonVariant | null; size?: ButtonSize | null } = {}): string {
  const variant = options.variant ?? 'default';
  const size = options.size ?? 'default';
  return mergeClassNames(base, variants[variant], sizes[size]);
}

export type ButtonProps = ComponentPropsWithRef<'button'> & {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /** Render the single child element in the button's place, with the button's props merged in. */
  asChild?: boolean;
};

export function Button({ className, variant, size, asChild = false, children, ...props }: ButtonProps) {
  const classes = mergeClassNames(buttonClasses({ variant, size }), className);
  if (asChild) {
    // A bare text child has no element to carry the button's look: nothing is drawn.
    const only = Children.toArray(children);
    if (only.length === 1 && !isValidElement(only[0])) return null;
    return (
      <Slot className={classes} {...props}>
        {children}
      </Slot>
    );
  }
  return (
    <button className={classes} {...props}>
      {children}
    </button>
  );
}
