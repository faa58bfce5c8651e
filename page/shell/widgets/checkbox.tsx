import type { ComponentPropsWithRef } from 'react';
import * as CheckboxPrimitive from '@radix-ui/react-checkbox';
import { mergeClassNames } from '../mergeClassNames';
import { Check } from './icons';

export type CheckboxProps = ComponentPropsWithRef<typeof CheckboxPrimitive.Root>;

/** A ticked/unticked box; Space toggles it, Enter does not, a label bound to its id toggles it. */
export function Checkbox({ className, ...props }: CheckboxProps) {
  return (
    <CheckboxPrimitive.Root
      className={mergeClassNames(
        'peer h-4 w-4 shrink-0 rounded-sm border border-primary ring-offset-background focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 disabled:cursor-not-allowed disabled:opacity-50 data-[state=checked]:bg-primary data-[state=checked]:text-primary-foreground',
        className,
      )}
      {...props}
    >
      <CheckboxPrimitive.Indicator className="flex items-center justify-center text-current">
        <Check className="h-4 w-4" />
      </CheckboxPrimitive.Indicator>
    </CheckboxPrimitive.Root>
  );
}
