import type { ComponentPropsWithRef } from 'react';
import { mergeClassNames } from '../mergeClassNames';

/**
 * A message the screen shows about something that went wrong, read out by assistive technology
 * as soon as it appears (role "alert"). The screen draws it only while it has something to say.
 */
export function AlertMessage({ className, ...props }: ComponentPropsWithRef<'p'>) {
  return (
    <p
      role="alert"
      className={mergeClassNames(
        'min-w-0 rounded-md border border-red-300 bg-red-50 px-3 py-2 text-sm text-red-800 [overflow-wrap:anywhere]',
        className,
      )}
      {...props}
    />
  );
}
